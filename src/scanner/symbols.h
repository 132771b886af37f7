// What a byte written right behind a token may do to it, from the rules of
// the lexicon (lexicon.h) by which the scanner decides where a token ends:
// the joining policy asks them which tokens may not be written side by side
// with nothing between.
#pragma once

#include <cstdint>

#include "scanner/lexicon.h"
#include "scanner/scanner.h"

namespace pakto {

// What a byte written right behind a token may still do to it: nothing
// (OPEN_END_NONE), or what the token's end leaves open. A symbol of one
// character leaves itself open (its byte is the value); the others follow.
using open_end = uint8_t;
constexpr open_end OPEN_END_NONE = 0;
constexpr open_end OPEN_END_QUOTE = 0x80;     // a literal: in Pascal a quote doubles it
constexpr open_end OPEN_END_DIGITS = 0x81;    // a run of digits: "." may begin a fraction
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

// Whether a decimal literal is a run of digits alone: only such a literal
// takes a "." behind it into a fraction ("1" "." "5" reads as "1.5"); one
// with a fraction or an exponent ends before a "." ("1.5" ".", "8E+9" ".").
constexpr bool is_digit_run(const char* text, int len) {
  for (int i = 0; i < len; ++i)
    if (!is_ascii_digit(static_cast<unsigned char>(text[i]))) return false;
  return true;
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
      if (is_ascii_digit(last)) {
        if (is_digit_run(text, len)) return OPEN_END_DIGITS;
        return modula && has_unsigned_exponent(text, len) ? OPEN_END_UNSIGNED_EXPONENT
                                                          : OPEN_END_NONE;
      }
      if (last == 'e' || last == 'E') return OPEN_END_EXPONENT;
      if (last == '.') return OPEN_END_REAL_DOT;  // only Modula-2 has such reals
      return OPEN_END_NONE;
    }
    default:
      return OPEN_END_NONE;
  }
}

// The rule of the rescan: whether a token with that open end, and a token
// that begins with `next` written right behind it, would read as something
// else: the first token would take the byte in, or end before its own end.
// `next_alone` says that the second token is that one byte, so what
// follows it is not known and is taken to be the worst ("1" "." "5" reads
// as "1.5"). The notes after the program's final "end." are joined by the
// same rule, as tokens of the scanner's reading: they are text, which the
// compiler never reads, so what the rule keeps there is only that the
// compacted text reads back as the same tokens.
constexpr bool extends_into(bool modula, open_end end, unsigned char next, bool next_alone) {
  switch (end) {
    case OPEN_END_NONE:
      return false;
    case OPEN_END_QUOTE:
      return !modula && next == '\'';
    case OPEN_END_DIGITS:
      // A run of digits: a "." with a digit behind it begins a fraction; in
      // Modula-2 a "." with anything but a second "." behind it ends a real.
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
