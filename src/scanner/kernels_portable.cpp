// The kernel of any processor: eight bytes at a time in a 64-bit word,
// each byte's answer in its top bit. The reference of the vector kernels,
// which must give the same masks, and what the portable build runs.
#include <cstring>

#include "scanner/kernel_body.h"

namespace pakto {

namespace {

struct word_vector {
  static constexpr int WIDTH = 8;
  using bytes = uint64_t;
  static constexpr uint64_t ONES = 0x0101010101010101u;  // 1 in every byte
  static constexpr uint64_t TOPS = 0x8080808080808080u;  // the top bit of every byte
  static constexpr uint64_t LOWS = ~TOPS;

  static bytes load(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  // A true byte is all ones, as a vector compare gives it, so that a test
  // can mask a table's bytes: from the top bits alone, 0x80 - 1 | 0x80 in
  // each byte, with no borrow from byte to byte.
  static bytes full(bytes tops) { return tops | (tops - (tops >> 7)); }
  // Where the byte is zero; no carry crosses bytes, since the low seven
  // bits of each byte plus 0x7F stay below 0x100.
  static bytes is_zero(bytes x) { return full(~(((x & LOWS) + LOWS) | x) & TOPS); }
  static bytes equal(bytes v, unsigned char c) { return is_zero(v ^ (ONES * c)); }
  static bytes splat(unsigned char c) { return ONES * c; }
  static bytes lookup(const uint8_t (&table)[16], bytes index) {
    uint64_t out = 0;
    for (int i = 0; i < 64; i += 8) out |= uint64_t{table[(index >> i) & 15]} << i;
    return out;
  }
  static bytes nonzero(bytes x) { return full((((x & LOWS) + LOWS) | x) & TOPS); }
  static bytes high_half(bytes v) { return (v >> 4) & (ONES * 0x0F); }
  static bytes none() { return 0; }
  static bytes either_of(bytes a, bytes b) { return a | b; }
  static bytes both(bytes a, bytes b) { return a & b; }
  static bytes but_not(bytes a, bytes b) { return a & ~b; }
  // The top bits, byte i of memory to bit i: one multiply gathers the
  // eight top bits into the word's top byte, in order, where byte i of
  // memory is byte i of the word.
  static uint64_t mask(bytes v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return ((v & TOPS) * 0x0002040810204081u) >> 56;
  }
};

}  // namespace

void sets_portable(const unsigned char* from, int blocks, bool modula, byte_sets* out) {
  sort_blocks<word_vector>(from, blocks, modula, out);
}

}  // namespace pakto
