// The formatting pass: takes the tokens of a stream one at a time and
// decides what joins each pair of neighbours.
#pragma once

#include <cstdint>

#include "scanner/scanner.h"

namespace pakto {

// What the joining policy tells apart: the token kinds, and a few tokens
// with rules of their own.
enum token_class : uint8_t {
  CLASS_NONE = TOK_NONE,  // the kinds stand for themselves
  CLASS_STRING = TOK_STRING,
  CLASS_WORD = TOK_WORD,
  CLASS_NUMBER = TOK_NUMBER,
  CLASS_COMMENT = TOK_COMMENT,
  CLASS_COMMENT_OPEN = TOK_COMMENT_OPEN,
  CLASS_LEAD_COMMENT = TOK_LEAD_COMMENT,
  CLASS_LEAD_COMMENT_OPEN = TOK_LEAD_COMMENT_OPEN,
  CLASS_SYMBOL = TOK_SYMBOL,
  CLASS_DELIMITER = TOK_DELIMITER,
  CLASS_LPAREN = TOK_LPAREN,
  CLASS_RPAREN = TOK_RPAREN,
  CLASS_BLANK_LINE = TOK_BLANK_LINE,
  CLASS_EOF = TOK_EOF,
  CLASS_CARET,                // the symbol "^"
  CLASS_HASH,                 // the symbol "#" (Modula-2: not equal)
  CLASS_LESS,                 // the symbol "<" alone
  CLASS_GREATER,              // the symbol ">" alone
  CLASS_CHAR_CODE,            // a character code such as #13 or #$1B
  CLASS_OF,                   // the word "of" in any letter case
  CLASS_COUNT
};

inline token_class classify(token_kind kind, const char* text, int len) {
  if (kind == TOK_SYMBOL && len == 1) {
    switch (text[0]) {
      case '^': return CLASS_CARET;
      case '#': return CLASS_HASH;
      case '<': return CLASS_LESS;
      case '>': return CLASS_GREATER;
    }
  } else if (kind == TOK_NUMBER && text[0] == '#') {
    return CLASS_CHAR_CODE;
  } else if (kind == TOK_WORD && len == 2 && (text[0] | 0x20) == 'o' &&
             (text[1] | 0x20) == 'f') {
    return CLASS_OF;
  }
  return static_cast<token_class>(kind);
}

// What the policy remembers of the previous token.
struct token_lookbehind {
  token_class cls = CLASS_NONE;
  bool control_letter = false;  // one character right after a "^", as in ^M
};

inline token_lookbehind remember(token_lookbehind prev, token_class cur, int len) {
  return {cur, prev.cls == CLASS_CARET && len == 1};
}

// What goes before a token besides a separator code (0 or more).
constexpr int SEP_NOTHING = -1;
constexpr int SEP_END_LINE = -2;

// The joining policy: a separator code, SEP_NOTHING or SEP_END_LINE before
// a token of class `cur` after `prev`, under the current settings.
int separator_before(token_lookbehind prev, token_class cur);

// The policy as a table, built once the settings are fixed, so that the
// formatting pass pays one look-up per token.
void prepare_joining();
extern int8_t join_table[CLASS_COUNT * 2][CLASS_COUNT];
inline int join_choice(token_lookbehind prev, token_class cur) {
  return join_table[prev.cls * 2 + prev.control_letter][cur];
}

// Formats the current input stream to standard output, from its first
// character to its end. Malformed input ends the process.
void format_stream();

}  // namespace pakto
