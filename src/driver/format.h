// The formatting pass: takes the tokens of a stream one at a time and
// decides what joins each pair of neighbours.
#pragma once

#include "scanner/scanner.h"

namespace pakto {

// What the joining policy remembers of the previous token.
struct token_lookbehind {
  token_kind kind = TOK_NONE;
  int len = 0;
  bool caret = false;        // the symbol "^"
  bool after_caret = false;  // it came right after a "^"
  bool char_code = false;    // a character code such as #13 or #$1B
};

// What goes before a token besides a separator code (0 or more).
constexpr int SEP_NOTHING = -1;
constexpr int SEP_END_LINE = -2;

// The joining policy: a separator code, SEP_NOTHING or SEP_END_LINE for the
// token of kind `cur` with the given text after `prev`.
int separator_before(const token_lookbehind& prev, token_kind cur,
                     const char* text, int len);

// What is remembered of a token once it has been emitted after `prev`.
token_lookbehind remember(const token_lookbehind& prev, token_kind kind,
                          const char* text, int len);

// Formats the current input stream to standard output, from its first
// character to its end. Malformed input ends the process.
void format_stream();

}  // namespace pakto
