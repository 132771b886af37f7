// next_token: white space, line counting, blank lines, and the dispatch on
// the first character of a token.
#include <cstdio>

#include "scanner/scan.h"

namespace pakto {

namespace {

const char END_OF_INPUT_TEXT[] = "EOF";

void set_token(scanner& s, byte_ptr start, byte_ptr end) {
  s.text = reinterpret_cast<const char*>(start);
  s.len = static_cast<int>(end - start);
  s.input.pos = end;
}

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

// Skips the white space before a token. No white space, or a single blank,
// is the most common case by far, and is taken in two tests. They are
// branches on purpose: the processor guesses them well and scans on while
// the bytes are still being loaded.
bool skip_white_space(scanner& s) {
  byte_ptr p = s.input.pos;
  if (*p == ' ') ++p;
  if (!has_class(*p, CC_SPACE_OR_NUL)) {
    s.input.pos = p;
    return false;
  }
  return skip_white_space_from(s, p);
}

// A symbol of one character, or of two when `second` follows it.
byte_ptr maybe_pair(byte_ptr start, char second) {
  return start + 1 + (start[1] == second);
}

// "#" in Pascal mode begins a character code when a digit or "$" follows.
byte_ptr scan_hash(scanner& s, byte_ptr start, token_kind& kind) {
  if (s.options.modula_mode || !(is_digit(start[1]) || start[1] == '$'))
    return start + 1;
  kind = TOK_NUMBER;
  return scan_char_code(s, start);
}

byte_ptr scan_less(scanner& s, byte_ptr start) {
  char next = static_cast<char>(start[1]);
  return start + 1 + (next == '=' || (next == '>' && !s.options.modula_mode));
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
      kind = TOK_STRING;
      return scan_string(s, start);
    case '{':
      if (modula) break;
      s.comment_state = BRACE_COMMENT;
      return scan_comment(s, start, start + 1, kind);
    case '(':
      if (start[1] != '*') {
        kind = TOK_LPAREN;
        break;
      }
      s.comment_state = PAREN_COMMENT;
      return scan_comment(s, start, start + 2, kind);
    case '#':
      return scan_hash(s, start, kind);
    case ':':
    case '>':
      return maybe_pair(start, '=');
    case '.':
      return maybe_pair(start, '.');
    case '<':
      return scan_less(s, start);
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

token_kind end_of_input(scanner& s) {
  s.text = END_OF_INPUT_TEXT;
  s.len = 3;
  s.input.pos = s.input.end;
  s.comment_state = NO_COMMENT;
  return TOK_EOF;
}

// A comment or a literal that runs into the end of the input is malformed,
// unless the input ended because a read failed: then the stream ends there,
// as it does when a read fails between two tokens, and the driver reports
// the read error instead.
bool ended_by_failed_read(scanner& s) {
  if (!s.input.read_failed) return false;
  if (s.error.what != diagnostic::eof_in_comment &&
      s.error.what != diagnostic::eof_in_string)
    return false;
  s.error = {};
  return true;
}

// The next token, with newline_seen telling whether a newline came since
// the last one.
token_kind scan_token(scanner& s) {
  token_kind kind;
  byte_ptr start;
  byte_ptr end;
  if (s.comment_state != NO_COMMENT) {
    top_up_window(s.input);
    start = s.input.pos;
    end = scan_comment(s, start, start, kind);
  } else {
    if (skip_white_space(s)) return TOK_BLANK_LINE;
    top_up_window(s.input);
    start = s.input.pos;
    if (start == s.input.end) return end_of_input(s);
    end = dispatch(s, start, kind);
  }
  if (end == nullptr) return ended_by_failed_read(s) ? end_of_input(s) : TOK_ERROR;
  set_token(s, start, end);
  return kind;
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
  }
  return "malformed input";
}

}  // namespace

void begin_stream(scanner& s) {
  s.line_no = 1;
  s.comment_state = NO_COMMENT;
  s.newline_seen = true;  // the first token of a stream begins a line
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
  if (end - start > MAX_TOKEN_LEN) return fail(s, diagnostic::string_too_long);
  return end;
}

std::string diagnostic_text(const scan_error& error) {
  std::string text = "pakto: ";
  text += message_of(error.what);
  if (error.what == diagnostic::invalid_numeric_format) {
    text += " /";
    text.append(error.detail, static_cast<std::size_t>(error.detail_len));
    text += "/ ('H' expected)";
  }
  char line[32];
  std::snprintf(line, sizeof line, " at #%lu\n", static_cast<unsigned long>(error.line));
  return text + line;
}

}  // namespace pakto
