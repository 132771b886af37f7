// The kernel of processors with AVX2: 32 bytes a step. Only the kernel's
// own code is built for AVX2: everything it includes from the rest of the
// program comes before the instruction set is switched on, so that no
// shared function is ever built with instructions another processor lacks.
#include "scanner/kernels.h"

#if PAKTO_X86_KERNELS
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "scanner/kernel_body.h"

namespace pakto {

namespace {

struct avx2_vector {
  static constexpr int WIDTH = 32;
  using bytes = __m256i;
  static bytes load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static bytes equal(bytes v, unsigned char c) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(c)));
  }
  static bytes splat(unsigned char c) { return _mm256_set1_epi8(static_cast<char>(c)); }
  static bytes lookup(const uint8_t (&table)[16], bytes index) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(t), index);
  }
  static bytes nonzero(bytes v) {
    return _mm256_xor_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()), _mm256_set1_epi8(-1));
  }
  static bytes high_half(bytes v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
  }
  static bytes none() { return _mm256_setzero_si256(); }
  static bytes either_of(bytes a, bytes b) { return _mm256_or_si256(a, b); }
  static bytes both(bytes a, bytes b) { return _mm256_and_si256(a, b); }
  static bytes but_not(bytes a, bytes b) { return _mm256_andnot_si256(b, a); }
  static uint64_t mask(bytes v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
  }
};

}  // namespace

void sets_avx2(const unsigned char* from, int blocks, bool modula, byte_sets* out) {
  sort_blocks<avx2_vector>(from, blocks, modula, out);
}

}  // namespace pakto

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
