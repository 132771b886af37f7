// The token that a first byte begins, by the byte's role in the lexicon
// (lexicon.h): words, symbols of one, two or three characters, and the
// readers of literals and comments; with the words and the "." that change
// how the scan goes on.
#include "scanner/readers.h"
#include "scanner/scan.h"
#include "scanner/symbols.h"

namespace pakto {

// A comment form is its comment kind: the scanner's mode holds it.
static_assert(COMMENT_FORMS[BRACE_COMMENT - 1].opener[0] == '{' &&
                  COMMENT_FORMS[PAREN_COMMENT - 1].opener[1] == '*' &&
                  (COMMENT_FORMS[2].traits & FORM_LINE_COMMENT) != 0,
              "the comment forms stand in the order of the comment kinds, the line comment last");

namespace {

// A symbol of one character, or of two when the lexicon pairs it with the
// byte behind it in this mode, or of three when a symbol of three
// characters lengthens that pair. Its kind, alone, is the byte's.
byte_ptr scan_symbol(const byte_entry& e, bool modula, byte_ptr start, token_kind& kind) {
  const unsigned char second = start[1];
  const bool pair = (e.seconds[0] == second) | (e.seconds[1] == second) | (e.seconds[2] == second);
  if (!pair) {
    kind = e.alone;
    return start + 1;
  }
  if (__builtin_expect(e.may_lengthen, 0) &&
      forms_symbol_triple(modula, static_cast<char>(*start), static_cast<char>(second), start[2]))
    return start + 3;
  return start + 2;
}

}  // namespace

// Called for the words "asm" and "end".
__attribute__((noinline)) void note_keyword(scanner& s, byte_ptr word) {
  if (s.options.modula_mode) return;
  if (folded_key(reinterpret_cast<const char*>(word)) == ASM_WORD) {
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
  if (*next == 0 || may_follow_end(next)) s.mode.set(scan_mode::AFTER_END, true);
}

namespace {

// The "." right behind the word "end" (white space and comments may stand
// between) ends the program's text: what follows may be notes that no
// compiler reads.
byte_ptr scan_dot_after_end(scanner& s, const byte_entry& e, byte_ptr start, token_kind& kind) {
  s.mode.set(scan_mode::AFTER_END, false);
  byte_ptr end = scan_symbol(e, s.options.modula_mode, start, kind);
  if (end == start + 1) {
    kind = TOK_FINAL_DOT;
    s.mode.set(scan_mode::NOTES, true);
  }
  return end;
}

// Pascal mode: "#", "&" and "%" right before the byte that makes a literal
// of them ("#13", "&begin", "%1010"); elsewhere each is a symbol of its own.
byte_ptr scan_prefixed_literal(scanner& s, byte_ptr start, token_kind& kind) {
  const prefixed_end literal = read_prefixed_literal(s.options.modula_mode, start);
  kind = literal.kind;
  return literal.at - start > MAX_TOKEN_LEN ? fail(s, literal.too_long) : literal.at;
}

// A symbol, or the comment of two characters that it and the byte behind
// it open: a comment of lines, or a line comment, by the form's trait.
byte_ptr scan_symbol_or_comment(scanner& s, const byte_entry& e, byte_ptr start,
                                token_kind& kind) {
  const bool modula = s.options.modula_mode;
  if (__builtin_expect(e.opener_second == start[1], 0)) {
    if (e.opens_line_comment) return scan_line_comment(s, start, kind);
    s.mode.open_comment(static_cast<comment_kind>(e.opener));
    s.comment_line = s.line_no;
    return scan_comment(s, start, start + 2, kind);
  }
  return scan_symbol(e, modula, start, kind);
}

}  // namespace

byte_ptr dispatch(scanner& s, byte_ptr start, token_kind& kind) {
  const bool modula = s.options.modula_mode;
  const unsigned char c = *start;
  kind = TOK_SYMBOL;
  switch (static_cast<byte_role>(BYTE_ROLES.of[modula][c])) {
    case ROLE_WORD:
      kind = TOK_WORD;
      return scan_word(s, start);
    case ROLE_NUMBER:
      kind = TOK_NUMBER;
      return scan_number(s, start);
    case ROLE_HEX:
      kind = TOK_NUMBER;
      return scan_dollar_hex(s, start);
    case ROLE_STRING:
      return scan_string(s, start, kind);
    case ROLE_LINES_STRING:
      // After the program's final "end." a backtick is a symbol: notes
      // are text of lines, which the layout joins.
      if (s.mode.has(scan_mode::NOTES)) return start + 1;
      return scan_backtick_string(s, start, kind);
    case ROLE_COMMENT:
      s.mode.open_comment(BRACE_COMMENT);
      s.comment_line = s.line_no;
      return scan_comment(s, start, start + 1, kind);
    case ROLE_CHAR_CODE:
    case ROLE_AMP_WORD:
    case ROLE_BINARY:
      return scan_prefixed_literal(s, start, kind);
    case ROLE_DOT:
      return s.mode.has(scan_mode::AFTER_END)
                 ? scan_dot_after_end(s, lexicon_of(modula).of[c], start, kind)
                 : scan_symbol(lexicon_of(modula).of[c], modula, start, kind);
    case ROLE_SYMBOL:
      break;
  }
  return scan_symbol_or_comment(s, lexicon_of(modula).of[c], start, kind);
}

byte_ptr scan_word(scanner& s, byte_ptr start) {
  byte_ptr end = s.options.modula_mode ? skip_word_bytes<false>(start + 1)
                                       : skip_word_bytes<true>(start + 1);
  const auto len = end - start;
  // Word lengths follow no pattern a processor could predict: the test for
  // the two words is made without a branch, and only they take one.
  const unsigned key = folded_key(reinterpret_cast<const char*>(start)) | static_cast<unsigned>(len != 3) << 31;
  if ((key == END_WORD) | (key == ASM_WORD)) note_keyword(s, start);
  if (len > MAX_TOKEN_LEN) return fail(s, diagnostic::string_too_long);
  return end;
}

}  // namespace pakto
