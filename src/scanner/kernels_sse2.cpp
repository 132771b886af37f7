// The kernel every x86-64 processor runs: SSE2, 16 bytes a step.
#include "scanner/kernels.h"

#if PAKTO_X86_KERNELS
#include <emmintrin.h>

#include "scanner/kernel_body.h"

namespace pakto {

namespace {

struct sse2_vector {
  static constexpr int WIDTH = 16;
  using bytes = __m128i;
  static bytes load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static bytes equal(bytes v, unsigned char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)));
  }
  static bytes splat(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
  // SSE2 has no byte shuffle: the table is read a byte at a time, as the
  // portable kernel does.
  static bytes lookup(const uint8_t (&table)[16], bytes index) {
    alignas(16) uint8_t at[16], out[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    for (int i = 0; i < 16; ++i) out[i] = table[at[i]];
    return _mm_load_si128(reinterpret_cast<const __m128i*>(out));
  }
  static bytes nonzero(bytes v) {
    return _mm_xor_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_set1_epi8(-1));
  }
  static bytes high_half(bytes v) {
    return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
  }
  static bytes none() { return _mm_setzero_si128(); }
  static bytes either_of(bytes a, bytes b) { return _mm_or_si128(a, b); }
  static bytes both(bytes a, bytes b) { return _mm_and_si128(a, b); }
  static bytes but_not(bytes a, bytes b) { return _mm_andnot_si128(b, a); }
  static uint64_t mask(bytes v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
};

}  // namespace

void sets_sse2(const unsigned char* from, int blocks, bool modula, byte_sets* out) {
  sort_blocks<sse2_vector>(from, blocks, modula, out);
}

}  // namespace pakto
#endif
