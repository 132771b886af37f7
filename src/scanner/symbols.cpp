// The token that a first byte begins: words, and the symbols of one or
// two characters, read through the table of symbols.h, with the words and
// the "." that change how the scan goes on.
#include "scanner/scan.h"
#include "scanner/symbols.h"

namespace pakto {

namespace {

// A symbol of one character, or of two when the table of two-character
// symbols pairs it with the byte behind it in this mode, or of three when
// the table of three-character symbols lengthens that pair.
template <char first>
byte_ptr scan_symbol(const scanner& s, byte_ptr start) {
  const bool modula = s.options.modula_mode;
  const unsigned char second = start[1];
  const bool pair = modula ? pairs_with<first, true>(second) : pairs_with<first, false>(second);
  if constexpr (may_lengthen(first)) {
    if (pair && forms_symbol_triple(modula, first, static_cast<char>(second), start[2]))
      return start + 3;
  }
  return start + 1 + pair;
}

// "#" in Pascal mode begins a character code when a digit or the byte of a
// base follows.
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

}  // namespace

// Called for the words "asm" and "end".
__attribute__((noinline)) void note_keyword(scanner& s, byte_ptr word) {
  if (s.options.modula_mode) return;
  if (folded_three(word) == ASM_WORD) {
    s.mode.set(scan_mode::ASM_BLOCK, true);
    // The line is taken where the block's first line is read: the walk over
    // plain tokens counts its lines only once it ends.
    s.asm_line = 0;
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

namespace {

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
  byte_ptr end = skip_word_bytes<true>(start + 1);  // Pascal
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
    s.comment_line = s.line_no;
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

}  // namespace

byte_ptr dispatch(scanner& s, byte_ptr start, token_kind& kind) {
  const bool modula = s.options.modula_mode;
  unsigned char c = *start;
  if (has_class(c, word_start_classes(modula))) {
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
    case '`':
      // After the program's final "end." a backtick is a symbol: notes
      // are text of lines, which the layout joins.
      if (modula || s.mode.has(scan_mode::NOTES)) break;
      return scan_backtick_string(s, start, kind);
    case '{':
      if (modula) break;
      s.mode.open_comment(BRACE_COMMENT);
      s.comment_line = s.line_no;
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
    case '@':
      return scan_symbol<'@'>(s, start);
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

byte_ptr scan_word(scanner& s, byte_ptr start) {
  byte_ptr end = s.options.modula_mode ? skip_word_bytes<false>(start + 1)
                                       : skip_word_bytes<true>(start + 1);
  const auto len = end - start;
  // Word lengths follow no pattern a processor could predict: the test for
  // the two words is made without a branch, and only they take one.
  const unsigned key = folded_three(start) | static_cast<unsigned>(len != 3) << 31;
  if ((key == END_WORD) | (key == ASM_WORD)) note_keyword(s, start);
  if (len > MAX_TOKEN_LEN) return fail(s, diagnostic::string_too_long);
  return end;
}

}  // namespace pakto
