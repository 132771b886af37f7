// The byte sets that the plain path and the marks' kernels keep in forms of
// their own, for speed, held to the lexicon when compiled: a rule changed
// in lexicon.h and not in them fails the build here.
#include <cstddef>

#include "scanner/kernels.h"
#include "scanner/lexicon.h"
#include "scanner/plain_tokens.h"

namespace pakto {

namespace {

constexpr bool listed(const char* bytes, unsigned char c) {
  for (; *bytes != 0; ++bytes)
    if (static_cast<unsigned char>(*bytes) == c) return true;
  return false;
}

// The bytes that begin a literal or a comment by themselves: the kernels'
// lists and the lexicon's roles. (NUL and the bytes from 0x80 up are slow
// to the kernels for reasons of their own.)
constexpr bool slow_bytes_agree(bool modula) {
  const char* bytes = modula ? MODULA_SLOW_BYTES : PASCAL_SLOW_BYTES;
  for (int c = 1; c < 0x80; ++c)
    if (listed(bytes, static_cast<unsigned char>(c)) !=
        begins_slow_token(modula, static_cast<unsigned char>(c)))
      return false;
  return true;
}
static_assert(slow_bytes_agree(false) && slow_bytes_agree(true),
              "the kernels' slow bytes are the bytes that begin a literal or a comment");

// The classes a kernel reads by the two halves of a byte.
constexpr uint8_t kernel_classes(unsigned char c) {
  return BYTE_CLASSES.by_low[c & 15] & BYTE_CLASSES.by_high[c >> 4];
}
constexpr bool word_bytes_agree() {
  constexpr uint8_t WORD = CLASS_LETTER_A_O | CLASS_LETTER_P_Z | CLASS_UNDERSCORE | CLASS_DIGIT;
  for (int c = 0; c < 0x80; ++c) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (((kernel_classes(b) & WORD) != 0) != is_word_byte(true, b)) return false;
    if (((kernel_classes(b) & CLASS_DIGIT) != 0) != is_ascii_digit(b)) return false;
  }
  return true;
}
static_assert(word_bytes_agree(), "the kernels' word bytes and digits are the lexicon's");

// The bytes that may begin a plain token: to the kernels, a byte that is
// no white space and not slow by itself.
constexpr bool plain_starts_agree(bool modula) {
  const char* bytes = modula ? MODULA_SLOW_BYTES : PASCAL_SLOW_BYTES;
  for (int c = 0; c < 256; ++c) {
    const unsigned char b = static_cast<unsigned char>(c);
    const bool white = (kernel_classes(b) & (CLASS_CONTROL_WHITE | CLASS_SPACE)) != 0;
    const bool slow = c == 0 || c >= 0x80 || listed(bytes, b);
    if ((!white && !slow) != may_begin_plain_token(modula, b)) return false;
  }
  return true;
}
static_assert(plain_starts_agree(false) && plain_starts_agree(true),
              "the bytes that may begin a plain token are the lexicon's");

// The pairs the kernels' tables of sixteen bytes find, byte by byte.
constexpr bool kernel_pairs(const symbol_lookup& lookup, unsigned char a, unsigned char b,
                            bool opener) {
  for (int k = 0; k < lookup.wide_pair_count; ++k)
    if (lookup.wide_pairs[k].opener == opener &&
        static_cast<unsigned char>(lookup.wide_pairs[k].first) == a &&
        static_cast<unsigned char>(lookup.wide_pairs[k].second) == b)
      return true;
  const int ha = a >> 4, hb = b >> 4;
  if ((ha != 2 && ha != 3) || (hb != 2 && hb != 3)) return false;
  const uint8_t bits = opener ? lookup.opener_bits : lookup.pair_bits;
  return (lookup.first[ha & 1][a & 15] & lookup.second[hb & 1][b & 15] & bits) != 0;
}
constexpr bool pairs_agree(bool modula) {
  const symbol_lookup& lookup = modula ? MODULA_LOOKUP : PASCAL_LOOKUP;
  const mode_lexicon& lexicon = lexicon_of(modula);
  for (int a = 0x20; a < 0x80; ++a)
    for (int b = 0x20; b < 0x80; ++b) {
      const unsigned char x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
      if (kernel_pairs(lookup, x, y, false) != lexicon.pairs(x, y)) return false;
      const bool two_byte_opener = lexicon.of[x].role != ROLE_COMMENT && lexicon.opens_comment(x, y);
      if (kernel_pairs(lookup, x, y, true) != two_byte_opener) return false;
    }
  return true;
}
static_assert(pairs_agree(false) && pairs_agree(true),
              "the kernels' pairs and comment openers are the lexicon's");

// COMMENT_OPENERS, the kernels' list of two-character openers, is the
// comment forms' own.
constexpr bool openers_agree() {
  std::size_t forms = 0;
  for (const comment_form& form : COMMENT_FORMS) {
    if (form.opener[1] == 0) continue;
    ++forms;
    bool found = false;
    for (const symbol_pair& pair : COMMENT_OPENERS)
      found = found || (pair.first == form.opener[0] && pair.second == form.opener[1] &&
                        pair.modes == form.modes);
    if (!found) return false;
  }
  return forms == sizeof COMMENT_OPENERS / sizeof COMMENT_OPENERS[0];
}
static_assert(openers_agree(), "COMMENT_OPENERS lists the comment forms of two characters");

// The walk reads a literal that "#", "&" or "%" begins beside it and goes
// on where the marks have a bound behind it (plain_tokens.cpp): the byte
// behind a prefix must begin a token of the marks, as it does when the
// prefix begins no pair and no comment, and the prefix must be slow to the
// kernels, so that the walk stops before it.
constexpr bool prefixes_stand_alone(bool modula) {
  const char* slow = modula ? MODULA_SLOW_BYTES : PASCAL_SLOW_BYTES;
  for (int c = 0; c < 256; ++c) {
    const byte_entry& e = lexicon_of(modula).of[c];
    if (!is_prefix_role(e.role)) continue;
    if (e.second_count != 0 || e.opener != 0 || e.may_lengthen) return false;
    if (!listed(slow, static_cast<unsigned char>(c))) return false;
  }
  return true;
}
static_assert(prefixes_stand_alone(false) && prefixes_stand_alone(true),
              "the bytes that begin prefixed literals begin no pair and are slow to the kernels");

// The plain path tells the mode words by their keys.
static_assert(END_KEY == word_key(END_WORD_TEXT[0], END_WORD_TEXT[1], END_WORD_TEXT[2]) &&
                  ASM_KEY == word_key(ASM_WORD_TEXT[0], ASM_WORD_TEXT[1], ASM_WORD_TEXT[2]),
              "the plain path's mode words are the lexicon's");

}  // namespace

}  // namespace pakto
