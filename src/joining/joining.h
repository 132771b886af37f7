// The joining policy: what goes between two neighbouring tokens (nothing,
// a separator with its spacing code, or the end of the line), decided from
// their classes, and, where two tokens side by side would read as another
// token, from the scanner's own rules for where tokens end. It stands
// between the scanner, whose tokens it classifies, and the layout, whose
// spacing codes it chooses.
#pragma once

#include <cstdint>

#include "layout/layout.h"
#include "scanner/plain_tokens.h"
#include "scanner/scanner.h"
#include "scanner/symbols.h"

namespace pakto {

// What the joining policy tells apart: a token's class is its kind, or one
// of the classes after the kinds for a few tokens with rules of their own:
// those that a byte written right behind them may extend (the scanner's
// open ends) each have a class, so that the class tells the open end.
using token_class = uint8_t;

// The symbol characters with an open end, in the order of their classes.
struct open_symbol_table {
  char chars[32] = {};
  uint8_t index[256] = {};  // 1 + the index in chars; 0 for the others
  int count = 0;
  constexpr open_symbol_table() {
    for (int c = 1; c < 256; ++c) {
      if (SYMBOL_OPEN_ENDS.of[c] == OPEN_END_NONE) continue;
      chars[count] = static_cast<char>(c);
      index[c] = static_cast<uint8_t>(++count);
    }
  }
};
inline constexpr open_symbol_table OPEN_SYMBOLS{};

enum : token_class {
  CLASS_CARET = TOKEN_KIND_COUNT,  // the symbol "^"
  CLASS_QUOTE,                     // an apostrophe alone (in the notes)
  CLASS_CHAR_CODE,                 // a character code such as #13 or #$1B
  CLASS_DECIMAL,                   // a run of decimal digits: "." may begin its fraction
  CLASS_EXPONENT,                  // a decimal number ending in "e" or "E"
  CLASS_REAL_DOT,                  // a Modula-2 real ending in its "."
  CLASS_UNSIGNED_EXPONENT,         // a number like 1E5, to which Modula-2 adds a sign
  CLASS_OF,                        // the word "of" in any letter case
  CLASS_BYTE_ORDER_MARK,           // the UTF-8 byte order mark of a stream
  CLASS_DOUBLE_DOT,                // "..", which a third "." lengthens in Pascal
  // ".." or ".)", as the loop over plain tokens classes them, by their
  // first byte: what comes next is decided the careful way when it begins
  // with a ".", from the pair's second byte (see exact_pair_class).
  CLASS_DOT_PAIR,
  CLASS_OPEN_SYMBOL,  // the first class of a symbol with an open end
};
constexpr int CLASS_COUNT = CLASS_OPEN_SYMBOL + OPEN_SYMBOLS.count;

constexpr token_class class_of_symbol(char c) {
  return static_cast<token_class>(CLASS_OPEN_SYMBOL - 1 +
                                  OPEN_SYMBOLS.index[static_cast<unsigned char>(c)]);
}
constexpr token_class CLASS_HASH = class_of_symbol('#');     // Modula-2: not equal
constexpr token_class CLASS_LESS = class_of_symbol('<');     // "<" alone
constexpr token_class CLASS_GREATER = class_of_symbol('>');  // ">" alone
static_assert(OPEN_SYMBOLS.index[static_cast<unsigned char>('#')] != 0 &&
                  OPEN_SYMBOLS.index[static_cast<unsigned char>('<')] != 0 &&
                  OPEN_SYMBOLS.index[static_cast<unsigned char>('>')] != 0,
              "the symbols with rules of their own have classes");

// The class of a symbol of one character, by its byte.
struct symbol_class_table {
  token_class of[256] = {};
  constexpr symbol_class_table() {
    for (int c = 0; c < 256; ++c)
      of[c] = OPEN_SYMBOLS.index[c] ? class_of_symbol(static_cast<char>(c))
                                    : static_cast<token_class>(TOK_SYMBOL);
    of[static_cast<unsigned char>('^')] = CLASS_CARET;
    of[static_cast<unsigned char>('\'')] = CLASS_QUOTE;
  }
};
inline constexpr symbol_class_table SYMBOL_CLASSES{};

// `modula`: in Modula-2 a sign may follow the digits of an exponent.
inline token_class number_class_of(bool modula, const char* text, int len) {
  if (text[0] == '#') return CLASS_CHAR_CODE;
  // Only a decimal literal goes on: "$1E" and "%101" end where their
  // digits end.
  if (!is_ascii_digit(static_cast<unsigned char>(text[0]))) return TOK_NUMBER;
  unsigned char last = static_cast<unsigned char>(text[len - 1]);
  if (is_ascii_digit(last)) {
    if (len == 1 || is_digit_run(text, len - 1)) return CLASS_DECIMAL;
    return modula && len >= 3 && has_unsigned_exponent(text, len)
               ? static_cast<token_class>(CLASS_UNSIGNED_EXPONENT)
               : static_cast<token_class>(TOK_NUMBER);
  }
  if (last == 'e' || last == 'E') return CLASS_EXPONENT;
  if (last == '.') return CLASS_REAL_DOT;
  return TOK_NUMBER;
}

inline token_class token_class_of(bool modula, token_kind kind, const char* text, int len) {
  if (kind == TOK_SYMBOL && len == 1) return SYMBOL_CLASSES.of[static_cast<unsigned char>(text[0])];
  if (kind == TOK_NUMBER) return number_class_of(modula, text, len);
  if (kind == TOK_WORD && len == 2 && (text[0] | 0x20) == 'o' && (text[1] | 0x20) == 'f')
    return CLASS_OF;
  if (kind == TOK_SYMBOL && len == 2 && text[0] == '.' && text[1] == '.') return CLASS_DOUBLE_DOT;
  return kind;
}

// CLASS_DOUBLE_DOT stands for every symbol of two characters that a third
// lengthens: the lexicon's only one is "..".
constexpr bool only_double_dot_lengthens() {
  for (const symbol_triple& triple : THREE_CHARACTER_SYMBOLS)
    if (triple.first != '.' || triple.second != '.') return false;
  return true;
}
static_assert(only_double_dot_lengthens(), "a symbol of three characters begins with \"..\"");

// The class of a pair of symbol characters that begins with "." (".." or
// ".)"), by its second byte.
constexpr token_class exact_pair_class(char second) {
  return second == '.' ? static_cast<token_class>(CLASS_DOUBLE_DOT)
                       : static_cast<token_class>(TOK_SYMBOL);
}

// The class of a plain token (plain_tokens.h: a word, a run of digits, a
// symbol of one or two characters), told by its first byte and whether it
// is one byte long, "of" by its key and a pair that begins with "." by its
// second byte: what token_class_of gives the token the scanner would read
// there, worked out from it once.
struct plain_class_table {
  explicit plain_class_table(bool modula);
  // `key`: the token's first bytes in lower case, when it is two or three
  // long (plain_tokens.h).
  token_class of(const char* text, int len, uint32_t key) const {
    const token_class cls = table[len == 1][static_cast<unsigned char>(text[0])];
    if (__builtin_expect(cls == CLASS_DOT_PAIR, 0)) return exact_pair_class(text[1]);
    return key == OF_KEY ? static_cast<token_class>(CLASS_OF) : cls;
  }
  // The class and whether the token is one byte long, as one number: the
  // column of the token in plain_step_table. A pair that begins with "."
  // has the column of CLASS_DOT_PAIR, so that the loop over plain tokens
  // looks at no more than the first byte and the key of "of".
  int column_of(const char* text, int len, uint32_t key) const {
    const int column = columns[len == 1][static_cast<unsigned char>(text[0])];
    return key == OF_KEY ? CLASS_OF * 2 : column;
  }
  static constexpr int column(token_class cls, bool alone) { return cls * 2 + alone; }
  token_class table[2][256];
  uint8_t columns[2][256];
};

// The open end a token of the class leaves: the scanner's open_end_of of
// every token of the class, in the mode it was classed in.
constexpr open_end open_end_of_class(token_class cls) {
  if (cls >= CLASS_OPEN_SYMBOL) return static_cast<open_end>(OPEN_SYMBOLS.chars[cls - CLASS_OPEN_SYMBOL]);
  switch (cls) {
    case TOK_LPAREN: return '(';
    case TOK_STRING: return OPEN_END_QUOTE;
    case CLASS_DECIMAL: return OPEN_END_DIGITS;
    case CLASS_EXPONENT: return OPEN_END_EXPONENT;
    case CLASS_REAL_DOT: return OPEN_END_REAL_DOT;
    case CLASS_UNSIGNED_EXPONENT: return OPEN_END_UNSIGNED_EXPONENT;
    case CLASS_DOUBLE_DOT:
    case CLASS_DOT_PAIR:  // which may be ".."
      return OPEN_END_DOUBLE_DOT;
    default: return OPEN_END_NONE;
  }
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

// Per class of the token before, the first bytes of the next token (as
// bits) that the scanner would read into it, in the two cases of
// extends_into: worked out when compiled, for each mode.
struct glue_table {
  uint64_t bits[2][CLASS_COUNT][4] = {};
  explicit constexpr glue_table(bool modula) {
    for (int cls = 0; cls < CLASS_COUNT; ++cls) {
      const open_end end = open_end_of_class(static_cast<token_class>(cls));
      if (end == OPEN_END_NONE) continue;
      for (int alone = 0; alone < 2; ++alone)
        for (int first = 0; first < 256; ++first)
          if (extends_into(modula, end, static_cast<unsigned char>(first), alone != 0))
            bits[alone][cls][first / 64] |= uint64_t{1} << (first % 64);
    }
  }
};
inline constexpr glue_table PASCAL_GLUE{false};
inline constexpr glue_table MODULA_GLUE{true};

// The policy as a table, so that the formatting pass pays one look-up per
// token. An entry is a separator code (0 or more), JOIN_END_LINE,
// JOIN_NOTHING, or, at GLUE_CHECK and below, a choice that prints nothing
// after a token with an open end: the first byte of the next token decides
// whether it stands. The codes come first, so that the common case is told
// by one test.
constexpr int GLUE_CHECK = -16;
constexpr int flagged_entry(int choice) { return GLUE_CHECK - (choice - JOIN_NOTHING); }
constexpr int choice_of_flagged(int entry) { return GLUE_CHECK - entry + JOIN_NOTHING; }

// The width of a row of the policy's table.
constexpr int POLICY_ROW = 64;
static_assert(CLASS_COUNT <= POLICY_ROW, "a row holds every class");

struct joining_policy {
  explicit joining_policy(const joining_options& options);
  int entry(token_lookbehind prev, token_class cur) const {
    return cells[row_of(prev.cls, prev.control_letter) + cur];
  }
  // Where the row after a token of the class begins.
  static constexpr int row_of(token_class cls, bool control_letter) {
    return (cls * 2 + control_letter) * POLICY_ROW;
  }
  // The table's choice, the open end not looked at.
  int choice(token_lookbehind prev, token_class cur) const {
    int chosen = entry(prev, cur);
    return chosen <= GLUE_CHECK ? choice_of_flagged(chosen) : chosen;
  }
  // What a flagged entry comes to before a token whose text begins with
  // `first`, `len` bytes long: its choice, unless the two tokens side by
  // side would read as something else (":" "=" as ":=", "(" "*" as a
  // comment, "/" before a line comment, "&" before a word); then the blank
  // that two words get.
  int resolve(int flagged, token_class prev, unsigned char first, int len) const {
    return must_part(prev, first, len == 1) ? SP_REQUIRED : choice_of_flagged(flagged);
  }
  // What goes before the token: a separator code, JOIN_END_LINE or
  // JOIN_NOTHING.
  int separator(token_lookbehind prev, token_class cur, unsigned char first, int len) const {
    int chosen = entry(prev, cur);
    return chosen <= GLUE_CHECK ? resolve(chosen, prev.cls, first, len) : chosen;
  }
  bool must_part(token_class prev, unsigned char first, bool alone) const {
    return (parts->bits[alone][prev][first / 64] >> (first % 64)) & 1u;
  }

  // The entries, a row for each class of the token before (twice: after a
  // control letter and not), each row padded to a power of two, so that a
  // row is found by a shift.
  int8_t cells[CLASS_COUNT * 2 * POLICY_ROW];
  const glue_table* parts;  // of the mode
};

// The policy and what it remembers, for plain tokens, as one table: a step
// from the state after a token (its class, and whether it is a control
// letter) by the column of the next plain token (its class, and whether it
// is one byte long: plain_class_table::column_of), to what goes before
// that token and the state after it. A step holds its parts ready to use,
// since the formatting pass takes one a token: the separator code or
// JOIN_NOTHING, or CAREFUL_STEP for an entry of its own (the end of the
// line, or a choice that the next token's first byte decides), which the
// pass takes the careful way; the blanks the separator prints; and where
// the steps from the state after the token begin.
constexpr int8_t CAREFUL_STEP = -128;
struct plain_step {
  int8_t code;
  uint8_t blanks;
  uint16_t next_base;
};
struct plain_step_table {
  static constexpr int STATES = CLASS_COUNT * 2;
  static constexpr int STATE_WIDTH = 2 * POLICY_ROW;  // by column
  explicit plain_step_table(const joining_policy& policy);

  // Where the steps from a state begin, and the state of a lookbehind.
  static constexpr int base_of(token_lookbehind prev) {
    return (prev.cls * 2 + prev.control_letter) * STATE_WIDTH;
  }
  static constexpr token_lookbehind lookbehind_of(int base) {
    return {static_cast<token_class>(base / STATE_WIDTH / 2), ((base / STATE_WIDTH) & 1) != 0};
  }
  plain_step step(int base, int column) const { return steps[base + column]; }

  plain_step steps[STATES * STATE_WIDTH];
};
static_assert(JOIN_NOTHING > CAREFUL_STEP &&
                  plain_step_table::STATES * plain_step_table::STATE_WIDTH <= 65536,
              "a step tells its code from the careful way, and holds where the next begins");
static_assert(SP_REQUIRED / 10 == 1 && SP_PREFERRED / 10 == 0,
              "a separator the policy gives prints no blank or one");

}  // namespace pakto
