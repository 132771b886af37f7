// The formatting pass: takes the tokens of a stream one at a time and
// decides what joins each pair of neighbours.
#pragma once

#include <cstdint>

#include "driver/settings.h"
#include "layout/layout.h"
#include "scanner/scanner.h"

namespace pakto {

// What the joining policy tells apart: a token's class is its kind, or one
// of the classes after the kinds for a few tokens with rules of their own.
using token_class = uint8_t;
enum : token_class {
  CLASS_CARET = TOKEN_KIND_COUNT,  // the symbol "^"
  CLASS_HASH,                      // the symbol "#" (Modula-2: not equal)
  CLASS_LESS,                      // the symbol "<" alone
  CLASS_GREATER,                   // the symbol ">" alone
  CLASS_CHAR_CODE,                 // a character code such as #13 or #$1B
  CLASS_OF,                        // the word "of" in any letter case
  CLASS_BYTE_ORDER_MARK,           // the UTF-8 byte order mark of a stream
  CLASS_COUNT
};

inline token_class token_class_of(token_kind kind, const char* text, int len) {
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
  return kind;
}

// What the policy remembers of the previous token.
struct token_lookbehind {
  token_class cls = TOK_NONE;
  bool control_letter = false;  // one character right after a "^", as in ^M
};

inline token_lookbehind remember(token_lookbehind prev, token_class cur, int len) {
  return {cur, prev.cls == CLASS_CARET && len == 1};
}

// What goes before a token: a separator code (0 or more), or one of these.
constexpr int8_t JOIN_NOTHING = -3;
constexpr int8_t JOIN_END_LINE = -2;

// What the policy needs of the settings.
struct joining_options {
  bool comment_control = false;
  bool modula_mode = false;
};

// The joining policy: a separator code, JOIN_NOTHING or JOIN_END_LINE
// before a token of class `cur` after `prev`.
int separator_before(const joining_options& options, token_lookbehind prev,
                     token_class cur);

// The policy as a table, so that the formatting pass pays one look-up per
// token.
struct joining_policy {
  explicit joining_policy(const joining_options& options);
  int choice(token_lookbehind prev, token_class cur) const {
    return table[prev.cls * 2 + prev.control_letter][cur];
  }
  int8_t table[CLASS_COUNT * 2][CLASS_COUNT];
};

// Everything a run formats with: the scanner, the joining policy and the
// layout, made once from the settings.
struct formatter {
  explicit formatter(const settings& chosen)
      : strip_comments(chosen.strip_comments),
        scan(chosen.scanning()),
        policy(joining_options{chosen.comment_control, chosen.modula_mode}),
        lay(chosen.laying_out()) {}

  bool strip_comments;
  scanner scan;
  joining_policy policy;
  layout lay;
};

enum class stream_outcome {
  formatted,    // to its end, or to a failed read: see input_failed
  malformed,    // stopped by malformed input: see f.scan.error
  unwritable,   // stopped at the first output that could not be written
};

// Formats the stream the scanner's input was opened on, from its first
// character to its end. On malformed input the open line is dropped; once
// output cannot be written, nothing more is read.
stream_outcome format_stream(formatter& f);

}  // namespace pakto
