// The classes of plain tokens, from the classes of the scanner's tokens.
#include "joining/joining.h"

namespace pakto {

namespace {

// The kind the scanner gives a plain token that begins with `first`.
token_kind plain_kind(unsigned char first, bool alone) {
  if (is_ascii_digit(first)) return TOK_NUMBER;
  if (is_word_byte(first)) return TOK_WORD;
  if (!alone) return TOK_SYMBOL;  // a symbol of two characters
  switch (first) {
    case ';':
    case ',':
      return TOK_DELIMITER;
    case '(':
      return TOK_LPAREN;
    case ')':
      return TOK_RPAREN;
    default:
      return TOK_SYMBOL;
  }
}

}  // namespace

plain_class_table::plain_class_table(bool modula) : table{} {
  for (int c = 0; c < 256; ++c) {
    const char text[2] = {static_cast<char>(c), static_cast<char>(c)};
    for (int alone = 0; alone < 2; ++alone) {
      const token_kind kind = plain_kind(static_cast<unsigned char>(c), alone != 0);
      table[alone][c] = token_class_of(modula, kind, text, alone ? 1 : 2);
    }
  }
}

}  // namespace pakto
