// The one body of every kernel of kernels.h, written against a vector of
// WIDTH bytes: each kernel file includes it where its instruction set is
// enabled and instantiates it with a vector type of its own (of internal
// linkage, so that no copy of it is ever shared between kernels).
//
// A vector type has WIDTH and these, every result a vector of bytes:
// load(p); splat(c); equal(v, c); high_half(v), each byte's high four bits
// as a number below 16; lookup(table, v), the table's byte at each byte of
// v (each below 16); either_of, both and but_not (|, &, & ~); nonzero(v);
// and mask(v), the top bits of its bytes, WIDTH of them. A test is true in
// all the bits of a byte.
#pragma once

#include "scanner/kernels.h"

namespace pakto {

// The bits of the bytes of a vector whose bytes are nonzero.
template <typename V>
inline uint64_t nonzero_mask(typename V::bytes v) {
  constexpr uint64_t ALL = V::WIDTH == 64 ? ~uint64_t{0} : (uint64_t{1} << V::WIDTH) - 1;
  return ~V::mask(V::equal(v, 0)) & ALL;
}

// The sets of one block, each built up in a register.
template <typename V, bool modula>
inline void sort_block(const unsigned char* p, uint64_t* sets) {
  constexpr const symbol_lookup& symbols = modula ? MODULA_LOOKUP : PASCAL_LOOKUP;
  uint64_t word = 0, digit = 0, white = 0, newline = 0, slow = 0, pair = 0, dot_alone = 0;
  uint64_t hex = 0, dollar = 0;
#pragma GCC unroll 8
  for (int at = 0; at < 64; at += V::WIDTH) {
    const auto v = V::load(p + at);
    const auto next = V::load(p + at + 1);
    const auto low = V::both(v, V::splat(0x0F));
    const auto high = V::high_half(v);
    const auto classes = V::both(V::lookup(BYTE_CLASSES.by_low, low),
                                 V::lookup(BYTE_CLASSES.by_high, high));

    // The symbol characters, by the two halves of the byte.
    const auto high2 = V::equal(high, 2), high3 = V::equal(high, 3);
    const auto next_low = V::both(next, V::splat(0x0F));
    const auto next_high = V::high_half(next);
    const auto begins = V::either_of(V::both(V::lookup(symbols.first[0], low), high2),
                                     V::both(V::lookup(symbols.first[1], low), high3));
    const auto ends = V::either_of(
        V::both(V::lookup(symbols.second[0], next_low), V::equal(next_high, 2)),
        V::both(V::lookup(symbols.second[1], next_low), V::equal(next_high, 3)));
    const auto pairs = V::both(begins, ends);

    // The bytes slow by themselves, and the comment openers.
    const auto slow_alone =
        V::both(V::lookup(symbols.slow_by_low, low), V::lookup(symbols.slow_by_high, high));
    auto slow_bytes = V::nonzero(V::both(pairs, V::splat(symbols.opener_bits)));
    auto wide_pairs = V::splat(0);
    for (int k = 0; k < symbols.wide_pair_count; ++k) {
      const auto found = V::both(V::equal(v, symbols.wide_pairs[k].first),
                                 V::equal(next, symbols.wide_pairs[k].second));
      if (symbols.wide_pairs[k].opener)
        slow_bytes = V::either_of(slow_bytes, found);
      else
        wide_pairs = V::either_of(wide_pairs, found);
    }

    // In Pascal a byte from 0x80 up is a word byte too (and slow above).
    word |= (nonzero_mask<V>(V::both(classes, V::splat(CLASS_LETTER_A_O | CLASS_LETTER_P_Z |
                                                        CLASS_UNDERSCORE | CLASS_DIGIT))) |
             (modula ? 0 : V::mask(v))) << at;
    digit |= V::mask(classes) << at;  // CLASS_DIGIT is the top bit
    white |= nonzero_mask<V>(V::both(classes, V::splat(CLASS_CONTROL_WHITE | CLASS_SPACE))) << at;
    newline |= V::mask(V::equal(v, '\n')) << at;
    if (!modula) {
      hex |= nonzero_mask<V>(V::both(classes, V::splat(CLASS_DIGIT | CLASS_HEX_LETTER))) << at;
      dollar |= V::mask(V::equal(v, '$')) << at;
    }
    slow |= (V::mask(slow_bytes) | nonzero_mask<V>(slow_alone)) << at;
    pair |= (nonzero_mask<V>(V::both(pairs, V::splat(symbols.pair_bits))) | V::mask(wide_pairs))
            << at;
    dot_alone |= V::mask(V::but_not(V::equal(v, '.'), V::equal(next, '.'))) << at;
  }
  sets[SET_WORD] = word;
  sets[SET_DIGIT] = digit;
  sets[SET_BLANK] = white & ~newline;
  sets[SET_NEWLINE] = newline;
  sets[SET_SLOW] = slow;
  sets[SET_PAIR] = pair;
  sets[SET_DOT_ALONE] = dot_alone;
  sets[SET_HEX] = hex;
  sets[SET_DOLLAR] = dollar;
}

// The sets of `blocks` blocks of 64 bytes.
template <typename V>
inline void sort_blocks(const unsigned char* from, int blocks, bool modula, byte_sets* out) {
  static_assert(64 % V::WIDTH == 0, "a block is a whole number of vectors");
  if (modula) {
    for (int block = 0; block < blocks; ++block) sort_block<V, true>(from + 64 * block, out[block].of);
  } else {
    for (int block = 0; block < blocks; ++block) sort_block<V, false>(from + 64 * block, out[block].of);
  }
}

}  // namespace pakto
