// next_token: white space, line counting, blank lines, and the dispatch on
// the first character of a token.
#include <cstdio>

#include "scanner/scan.h"
#include "scanner/symbols.h"

namespace pakto {

namespace {

const char END_OF_INPUT_TEXT[] = "EOF";

}  // namespace

// Skips white space from p on, reading on through the end of the window.
// Returns true when a newline gave a blank-line token.
bool skip_white_space_from(scanner& s, byte_ptr p) {
  input_window& in = s.input;
  for (;;) {
    unsigned char c = *p;
    if (c == '\n') {
      ++s.line_no;
      if (s.options.blank_lines && s.newline_seen) {
        set_token(s, p, p + 1);
        return true;
      }
      s.newline_seen = true;
      p = skip_blanks_and_tabs(p + 1);  // the indentation of the next line
    } else if (has_class(c, CC_BLANK)) {
      p = skip_blanks_and_tabs(p + 1);
    } else if (c == 0 && p == in.end && !at_stream_end(in)) {
      in.pos = p;
      fill_window(in);
      p = in.pos;
    } else {
      break;
    }
  }
  in.pos = p;
  return false;
}

token_kind end_of_input(scanner& s) {
  s.text = END_OF_INPUT_TEXT;
  s.len = 3;
  s.input.pos = s.input.end;
  s.mode.close_comment();
  s.mode.set(scan_mode::ASM_BLOCK, false);
  return TOK_EOF;
}

namespace {

// A symbol of one character, or of two when the table of two-character
// symbols pairs it with the byte behind it in this mode.
template <char first>
byte_ptr scan_symbol(const scanner& s, byte_ptr start) {
  const unsigned char second = start[1];
  return start + 1 + (s.options.modula_mode ? pairs_with<first, true>(second)
                                            : pairs_with<first, false>(second));
}

// "#" in Pascal mode begins a character code when a digit or "$" follows.
byte_ptr scan_hash(scanner& s, byte_ptr start, token_kind& kind) {
  if (!begins_literal(s.options.modula_mode, '#', start[1])) return start + 1;
  kind = TOK_NUMBER;
  return scan_char_code(s, start);
}

// The words of three letters that change how Pascal is read on: "asm"
// opens an assembler block, and "end" may be followed by the "." that ends
// the program. Letters in any case; the three bytes of a word folded to
// lower case, read whatever its length (the window has room for that).
constexpr unsigned END_WORD = 'e' | 'n' << 8 | 'd' << 16;
constexpr unsigned ASM_WORD = 'a' | 's' << 8 | 'm' << 16;
inline unsigned folded_three(byte_ptr word) {
  return (word[0] | word[1] << 8 | word[2] << 16) | 0x202020u;
}

// Called for the words "asm" and "end".
__attribute__((noinline)) void note_keyword(scanner& s, byte_ptr word) {
  if (s.options.modula_mode) return;
  if (folded_three(word) == ASM_WORD) {
    s.mode.set(scan_mode::ASM_BLOCK, true);
    return;
  }
  // Only white space or comments may stand between "end" and the "." that
  // ends the program. Only a "." or a comment keeps the word in mind, and
  // the next tokens are watched; "end;" and "end else", by far the most
  // common, end nothing. A NUL may be the end of the window: it is
  // watched too.
  byte_ptr next = word + 3;
  while (*next != 0 && has_class(*next, CC_SPACE_OR_NUL)) ++next;
  if (*next == 0 || *next == '.' || *next == '{' || (*next == '(' && next[1] == '*') ||
      (*next == '/' && next[1] == '/')) {
    s.mode.set(scan_mode::AFTER_END, true);
  }
}

// The "." right behind the word "end" (white space and comments may stand
// between) ends the program's text: what follows may be notes that no
// compiler reads.
byte_ptr scan_dot_after_end(scanner& s, byte_ptr start, token_kind& kind) {
  s.mode.set(scan_mode::AFTER_END, false);
  byte_ptr end = scan_symbol<'.'>(s, start);
  if (end == start + 1) {
    kind = TOK_FINAL_DOT;
    s.mode.set(scan_mode::NOTES, true);
  }
  return end;
}

// Pascal mode: "&" right before an identifier byte begins a word ("&begin",
// the octal "&17"), "%" right before a digit a binary number ("%1010").
// Elsewhere each is a symbol of its own.
byte_ptr scan_ampersand(scanner& s, byte_ptr start, token_kind& kind) {
  if (!begins_literal(s.options.modula_mode, '&', start[1])) return start + 1;
  kind = TOK_WORD;
  byte_ptr end = skip_word_bytes(start + 1);
  return end - start > MAX_TOKEN_LEN ? fail(s, diagnostic::string_too_long) : end;
}

byte_ptr scan_percent(scanner& s, byte_ptr start, token_kind& kind) {
  if (!begins_literal(s.options.modula_mode, '%', start[1])) return start + 1;
  kind = TOK_NUMBER;
  byte_ptr end = skip_digits(start + 1);
  return end - start > MAX_TOKEN_LEN ? fail(s, diagnostic::number_too_long) : end;
}

// "(" alone, "(*" that opens a comment, and in Pascal mode "(.", the
// bracket alternative.
byte_ptr scan_paren(scanner& s, byte_ptr start, token_kind& kind) {
  if (opens_comment(s.options.modula_mode, '(', start[1])) {
    s.mode.open_comment(PAREN_COMMENT);
    return scan_comment(s, start, start + 2, kind);
  }
  byte_ptr end = scan_symbol<'('>(s, start);
  if (end == start + 1) kind = TOK_LPAREN;
  return end;
}

// "/" alone, and in Pascal mode "//" that begins a line comment and "/=".
byte_ptr scan_slash(scanner& s, byte_ptr start, token_kind& kind) {
  if (opens_comment(s.options.modula_mode, '/', start[1]))
    return scan_line_comment(s, start, kind);
  return scan_symbol<'/'>(s, start);
}

// The token that begins at start: its kind, and the position behind it
// (null on malformed input).
byte_ptr dispatch(scanner& s, byte_ptr start, token_kind& kind) {
  const bool modula = s.options.modula_mode;
  unsigned char c = *start;
  if (has_class(c, CC_WORD_START)) {
    kind = TOK_WORD;
    return scan_word(s, start);
  }
  if (is_digit(c)) {
    kind = TOK_NUMBER;
    return scan_number(s, start);
  }
  kind = TOK_SYMBOL;
  switch (c) {
    case '$':
      if (modula) break;
      kind = TOK_NUMBER;
      return scan_dollar_hex(s, start);
    case '"':
      if (!modula) break;
      [[fallthrough]];
    case '\'':
      return scan_string(s, start, kind);
    case '{':
      if (modula) break;
      s.mode.open_comment(BRACE_COMMENT);
      return scan_comment(s, start, start + 1, kind);
    case '(':
      return scan_paren(s, start, kind);
    case '#':
      return scan_hash(s, start, kind);
    case ':':
      return scan_symbol<':'>(s, start);
    case '>':
      return scan_symbol<'>'>(s, start);
    case '.':
      return s.mode.has(scan_mode::AFTER_END) ? scan_dot_after_end(s, start, kind)
                              : scan_symbol<'.'>(s, start);
    case '<':
      return scan_symbol<'<'>(s, start);
    case '+':
      return scan_symbol<'+'>(s, start);
    case '-':
      return scan_symbol<'-'>(s, start);
    case '*':
      return scan_symbol<'*'>(s, start);
    case '/':
      return scan_slash(s, start, kind);
    case '&':
      return scan_ampersand(s, start, kind);
    case '%':
      return scan_percent(s, start, kind);
    case ';':
    case ',':
      kind = TOK_DELIMITER;
      break;
    case ')':
      kind = TOK_RPAREN;
      break;
  }
  return start + 1;
}

// A scan that found no token: malformed input, or the stream cut short by
// a failed read, which ends it as its end would.
token_kind ended_or_malformed(scanner& s) {
  return s.error.what == diagnostic::none ? end_of_input(s) : TOK_ERROR;
}

// A token of plain code: the white space before it, then the token its
// first byte begins.
token_kind scan_code(scanner& s) {
  if (skip_white_space(s)) return TOK_BLANK_LINE;
  top_up_window(s.input);
  byte_ptr start = s.input.pos;
  if (start == s.input.end) return end_of_input(s);
  token_kind kind;
  byte_ptr end = dispatch(s, start, kind);
  if (end == nullptr) return ended_or_malformed(s);
  set_token(s, start, end);
  return kind;
}

// The next piece of the comment left open at the end of the last line.
token_kind continue_comment(scanner& s) {
  top_up_window(s.input);
  byte_ptr start = s.input.pos;
  if (start == s.input.end && s.mode.has(scan_mode::NOTES)) {
    s.mode.close_comment();  // it ends with the notes it stands in
    return end_of_input(s);
  }
  token_kind kind;
  byte_ptr end = scan_comment(s, start, start, kind);
  if (end == nullptr) return ended_or_malformed(s);
  set_token(s, start, end);
  return kind;
}

// Whether the token that begins at p may stand between the word "end" and
// the "." that ends the program: a comment, or that ".".
bool may_follow_end(byte_ptr p) {
  return p[0] == '{' || p[0] == '.' || (p[0] == '(' && p[1] == '*') ||
         (p[0] == '/' && p[1] == '/');
}

// The token after the word "end": white space first, which may be a blank
// line. The word is remembered only while a comment or the "." follows.
// Returns TOK_NONE when the plain path is to scan the token.
token_kind prepare_after_end(scanner& s) {
  if (skip_white_space(s)) return TOK_BLANK_LINE;
  top_up_window(s.input);
  if (s.input.pos == s.input.end || !may_follow_end(s.input.pos))
    s.mode.set(scan_mode::AFTER_END, false);
  return TOK_NONE;
}

// The next token when the last one left more than plain code behind it, or
// TOK_NONE when the plain path is to scan it after all. Kept out of line:
// plain code never comes here.
__attribute__((noinline)) token_kind scan_beyond_code(scanner& s) {
  if (s.mode.has(scan_mode::LINE_ENDED)) {
    // The last token took its line's newline: this one begins a line.
    s.newline_seen = true;
    s.mode.set(scan_mode::LINE_ENDED, false);
  }
  token_kind kind = TOK_NONE;
  if (s.mode.has(scan_mode::ASM_BLOCK))
    kind = scan_in_asm_block(s);
  else if (s.mode.in_comment())
    kind = continue_comment(s);
  else if (s.mode.has(scan_mode::AFTER_END))
    kind = prepare_after_end(s);
  return kind;
}

// The next token, with newline_seen telling whether a newline came since
// the last one.
token_kind scan_token(scanner& s) {
  if (s.mode.beyond_code()) {
    token_kind kind = scan_beyond_code(s);
    if (kind != TOK_NONE) return kind;
  }
  return scan_code(s);
}

const char* message_of(diagnostic what) {
  switch (what) {
    case diagnostic::none: break;
    case diagnostic::string_too_long: return "string too long";
    case diagnostic::eof_in_comment: return "EOF in comment";
    case diagnostic::comment_too_long: return "Comment too long";
    case diagnostic::eof_in_string: return "EOF in string";
    case diagnostic::string_across_lines: return "string across lines";
    case diagnostic::number_too_long: return "number too long";
    case diagnostic::hex_number_too_long: return "hex number too long";
    case diagnostic::invalid_numeric_format: return "Invalid numeric format";
    case diagnostic::asm_line_too_long: return "asm line too long";
    case diagnostic::eof_in_asm_block: return "EOF in asm block";
  }
  return "malformed input";
}

}  // namespace

void begin_stream(scanner& s) {
  s.line_no = 1;
  s.mode = {};  // plain code, no comment open
  s.newline_seen = true;  // the first token of a stream begins a line
  s.closer_in_doubt = false;
  s.error = {};
  byte_ptr p = s.input.pos;
  s.byte_order_mark = p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
  if (s.byte_order_mark) s.input.pos += 3;
}

token_kind next_token(scanner& s) {
  token_kind kind = scan_token(s);
  // What the next token is told: whether a newline comes before it.
  s.newline_seen = false;
  return kind;
}

byte_ptr scan_word(scanner& s, byte_ptr start) {
  byte_ptr end = skip_word_bytes(start + 1);
  const auto len = end - start;
  // Word lengths follow no pattern a processor could predict: the test for
  // the two words is made without a branch, and only they take one.
  const unsigned key = folded_three(start) | static_cast<unsigned>(len != 3) << 31;
  if ((key == END_WORD) | (key == ASM_WORD)) note_keyword(s, start);
  if (len > MAX_TOKEN_LEN) return fail(s, diagnostic::string_too_long);
  return end;
}

std::string diagnostic_message(const scan_error& error) {
  std::string text = message_of(error.what);
  if (error.what == diagnostic::invalid_numeric_format) {
    text += " /";
    text.append(error.detail, static_cast<std::size_t>(error.detail_len));
    text += "/ ('H' expected)";
  }
  return text;
}

std::string diagnostic_text(const scan_error& error) {
  char line[32];
  std::snprintf(line, sizeof line, " at #%lu\n", static_cast<unsigned long>(error.line));
  return "pakto: " + diagnostic_message(error) + line;
}

}  // namespace pakto
