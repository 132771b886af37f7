// The symbols of two characters, the comment openers and the literals that
// a symbol character begins: the rules by which the scanner decides where a
// token of punctuation ends. The scanner reads its symbols through them, and
// the joining policy asks them which tokens may not be written side by side
// with nothing between: both follow the one table.
#pragma once

#include <cstdint>

#include "scanner/scanner.h"

namespace pakto {

// Which modes a rule holds in.
enum mode_set : uint8_t { IN_PASCAL = 1, IN_MODULA = 2, IN_BOTH = 3 };

struct symbol_pair {
  char first;
  char second;
  mode_set modes;
};

// Two characters read as one symbol.
inline constexpr symbol_pair TWO_CHARACTER_SYMBOLS[] = {
    {':', '=', IN_BOTH},   {'<', '=', IN_BOTH},   {'>', '=', IN_BOTH},
    {'.', '.', IN_BOTH},   {'<', '>', IN_PASCAL}, {'<', '<', IN_PASCAL},
    {'>', '>', IN_PASCAL}, {'>', '<', IN_PASCAL}, {'+', '=', IN_PASCAL},
    {'-', '=', IN_PASCAL}, {'*', '=', IN_PASCAL}, {'/', '=', IN_PASCAL},
    {'*', '*', IN_PASCAL}, {'(', '.', IN_PASCAL}, {'.', ')', IN_PASCAL},
    {'@', '@', IN_PASCAL},  // the address of a procedure variable itself
    {'<', '*', IN_MODULA},  // opens a pragma
    {'*', '>', IN_MODULA},  // closes it
};

// A symbol of two characters that a third makes one symbol of three.
struct symbol_triple {
  char first;
  char second;
  char third;
  mode_set modes;
};
inline constexpr symbol_triple THREE_CHARACTER_SYMBOLS[] = {
    {'.', '.', '.', IN_PASCAL},  // the variadic marker of Mac Pascal
};

// Two characters that open a comment. ("{" opens one by itself, in Pascal
// mode, whatever stands before it.)
inline constexpr symbol_pair COMMENT_OPENERS[] = {
    {'(', '*', IN_BOTH},
    {'/', '/', IN_PASCAL},
};

inline constexpr bool holds_in(mode_set modes, bool modula) {
  return (modes & (modula ? IN_MODULA : IN_PASCAL)) != 0;
}

template <std::size_t n>
constexpr bool pair_listed(const symbol_pair (&list)[n], bool modula, char first,
                           unsigned char second) {
  for (const symbol_pair& pair : list)
    if (pair.first == first && static_cast<unsigned char>(pair.second) == second &&
        holds_in(pair.modes, modula))
      return true;
  return false;
}

// Whether `first` and the byte behind it are one symbol of two characters.
// With `first` known where it is asked, the loop folds into a test or two.
constexpr bool forms_symbol_pair(bool modula, char first, unsigned char second) {
  return pair_listed(TWO_CHARACTER_SYMBOLS, modula, first, second);
}
constexpr bool opens_comment(bool modula, char first, unsigned char second) {
  return pair_listed(COMMENT_OPENERS, modula, first, second);
}

// The bytes that pair with `first` in one mode, worked out when compiled,
// for the scanner's dispatch: a symbol character is then a compare or
// three with constants (pairs_with).
struct pair_seconds {
  unsigned char bytes[4] = {};
  int count = 0;
};
constexpr pair_seconds seconds_of(bool modula, char first) {
  pair_seconds seconds;
  for (const symbol_pair& pair : TWO_CHARACTER_SYMBOLS)
    if (pair.first == first && holds_in(pair.modes, modula))
      seconds.bytes[seconds.count++] = static_cast<unsigned char>(pair.second);
  return seconds;
}

// Whether the symbol of two characters `first` `second` and the byte
// behind it are one symbol of three.
constexpr bool forms_symbol_triple(bool modula, char first, char second, unsigned char third) {
  for (const symbol_triple& triple : THREE_CHARACTER_SYMBOLS)
    if (triple.first == first && triple.second == second &&
        static_cast<unsigned char>(triple.third) == third && holds_in(triple.modes, modula))
      return true;
  return false;
}
// Whether a third byte may lengthen some symbol that begins with `first`,
// worked out when compiled: the scanner looks only where one may.
constexpr bool may_lengthen(char first) {
  for (const symbol_triple& triple : THREE_CHARACTER_SYMBOLS)
    if (triple.first == first) return true;
  return false;
}

template <char first, bool modula>
constexpr bool pairs_with(unsigned char c) {
  constexpr pair_seconds seconds = seconds_of(modula, first);
  static_assert(seconds.count <= 3, "a symbol character pairs with three others at most");
  if constexpr (seconds.count == 0) {
    return false;
  } else if constexpr (seconds.count == 1) {
    return c == seconds.bytes[0];
  } else if constexpr (seconds.count == 2) {
    return (c == seconds.bytes[0]) | (c == seconds.bytes[1]);
  } else {
    return (c == seconds.bytes[0]) | (c == seconds.bytes[1]) | (c == seconds.bytes[2]);
  }
}

constexpr bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
// A byte that continues an identifier: a letter, a digit or "_", and in
// Pascal every byte from 0x80 up.
constexpr bool is_word_byte(bool modula, unsigned char c) {
  return is_ascii_digit(c) || c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ||
         (!modula && c >= 0x80);
}

// The bytes that, right behind a "#", say the base of a character code's
// digits: hexadecimal ("#$1B"), octal ("#&33") and binary ("#%11011").
constexpr bool is_code_base(unsigned char c) { return c == '$' || c == '&' || c == '%'; }

// Pascal mode: "&" right before an identifier byte begins a word ("&begin",
// the octal "&17"), "%" right before a digit a binary number, "#" right
// before a digit or the byte of a base a character code ("#13", "#$1B",
// "#&33", "#%11011"). Elsewhere each is a symbol of its own.
constexpr bool begins_literal(bool modula, char first, unsigned char second) {
  if (modula) return false;
  switch (first) {
    case '&': return is_word_byte(modula, second);
    case '%': return is_ascii_digit(second);
    case '#': return is_ascii_digit(second) || is_code_base(second);
  }
  return false;
}

// What a byte written right behind a token may still do to it: nothing
// (OPEN_END_NONE), or what the token's end leaves open. A symbol of one
// character leaves itself open (its byte is the value); the others follow.
using open_end = uint8_t;
constexpr open_end OPEN_END_NONE = 0;
constexpr open_end OPEN_END_QUOTE = 0x80;     // a literal: in Pascal a quote doubles it
constexpr open_end OPEN_END_DIGITS = 0x81;    // a decimal number: "." may begin a fraction
constexpr open_end OPEN_END_EXPONENT = 0x82;  // a number ending in "e": a sign is taken
constexpr open_end OPEN_END_REAL_DOT = 0x83;  // Modula-2 "1.": a "." makes "1" and ".."
// Modula-2 "1E5": the exponent letter stands in the first run of digits,
// so a sign after them is still taken ("1E5+3" is one literal).
constexpr open_end OPEN_END_UNSIGNED_EXPONENT = 0x84;
// "..": a third "." makes the variadic marker "..." in Pascal.
constexpr open_end OPEN_END_DOUBLE_DOT = 0x85;
// The byte 0xEF, a symbol of its own outside comments and literals: with
// 0xBB 0xBF right behind it at a stream's start it is the UTF-8 byte order
// mark, which the reader takes off.
constexpr open_end OPEN_END_MARK_START = 0xEF;

// Whether a decimal literal that ends in a digit holds an exponent letter
// and neither a "." nor a sign: in Modula-2 a sign may still follow.
constexpr bool has_unsigned_exponent(const char* text, int len) {
  bool letter = false;
  for (int i = 0; i < len; ++i) {
    char c = text[i];
    if (c == '.' || c == '+' || c == '-') return false;
    letter = letter || c == 'e' || c == 'E';
  }
  return letter;
}

// Whether some byte may extend a symbol of the one character c: the
// characters that begin a symbol pair, a comment opener or a literal.
constexpr bool may_begin_more(char c) {
  for (const symbol_pair& pair : TWO_CHARACTER_SYMBOLS)
    if (pair.first == c) return true;
  for (const symbol_pair& pair : COMMENT_OPENERS)
    if (pair.first == c) return true;
  return c == '&' || c == '%' || c == '#';
}

struct symbol_open_ends {
  open_end of[256] = {};
  constexpr symbol_open_ends() {
    for (int c = 1; c < 0x80; ++c)
      if (may_begin_more(static_cast<char>(c))) of[c] = static_cast<open_end>(c);
    of[0xEF] = OPEN_END_MARK_START;
  }
};
inline constexpr symbol_open_ends SYMBOL_OPEN_ENDS{};

// The open end of a token, from its kind and text.
inline open_end open_end_of(bool modula, token_kind kind, const char* text, int len) {
  switch (kind) {
    case TOK_SYMBOL:
    case TOK_LPAREN:
      if (len == 2 && text[0] == '.' && text[1] == '.') return OPEN_END_DOUBLE_DOT;
      return len == 1 ? SYMBOL_OPEN_ENDS.of[static_cast<unsigned char>(text[0])]
                      : OPEN_END_NONE;
    case TOK_STRING:
      return OPEN_END_QUOTE;
    case TOK_NUMBER: {
      // Only a decimal literal goes on: "$1E", "#13" and "%101" end where
      // their digits end.
      if (!is_ascii_digit(static_cast<unsigned char>(text[0]))) return OPEN_END_NONE;
      unsigned char last = static_cast<unsigned char>(text[len - 1]);
      if (is_ascii_digit(last))
        return modula && has_unsigned_exponent(text, len) ? OPEN_END_UNSIGNED_EXPONENT
                                                          : OPEN_END_DIGITS;
      if (last == 'e' || last == 'E') return OPEN_END_EXPONENT;
      if (last == '.') return OPEN_END_REAL_DOT;  // only Modula-2 has such reals
      return OPEN_END_NONE;
    }
    default:
      return OPEN_END_NONE;
  }
}

// Whether a token with that open end, and a token that begins with `next`
// written right behind it, would read as something else: the first token
// would take the byte in, or end before its own end. `next_alone` says
// that the second token is that one byte, so what follows it is not known
// and is taken to be the worst ("1" "." "5" reads as "1.5").
constexpr bool extends_into(bool modula, open_end end, unsigned char next, bool next_alone) {
  switch (end) {
    case OPEN_END_NONE:
      return false;
    case OPEN_END_QUOTE:
      return !modula && next == '\'';
    case OPEN_END_DIGITS:
      // A "." with a digit behind it begins a fraction; in Modula-2 a "."
      // with anything but a second "." behind it ends a real.
      return next == '.' && next_alone;
    case OPEN_END_EXPONENT:
      return next == '+' || next == '-';
    case OPEN_END_REAL_DOT:
      return next == '.';
    case OPEN_END_UNSIGNED_EXPONENT:
      return modula && (next == '+' || next == '-');
    case OPEN_END_MARK_START:
      return next == 0xBB;
    case OPEN_END_DOUBLE_DOT:
      return forms_symbol_triple(modula, '.', '.', next);
    default: {
      char first = static_cast<char>(end);
      return forms_symbol_pair(modula, first, next) || opens_comment(modula, first, next) ||
             begins_literal(modula, first, next);
    }
  }
}

}  // namespace pakto
