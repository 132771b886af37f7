// Steps shared by the scanners: finding where a run of plain bytes ends in
// the input window. Every run stops at the NUL behind the window at the
// latest, so none needs a bounds test; where the block has sixteen bytes to
// spare behind in_end, a run is tested sixteen bytes at a step. The ends of
// runs follow no pattern, and one test per sixteen bytes is cheaper than a
// guess per byte.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "scanner/scanner.h"

namespace pakto {

#ifdef __SSE2__
inline __m128i load16(byte_ptr p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline unsigned mask_of(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}
inline __m128i equal_to(__m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}

// Which of 16 bytes continue an identifier (a letter, a digit or "_"), as a
// bit mask; bytes from 0x80 up are negative as signed bytes and match none.
inline unsigned word_bytes_mask(byte_ptr p) {
  const __m128i v = load16(p);
  const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // A-Z to a-z
  const __m128i letter =
      _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                    _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
  return mask_of(_mm_or_si128(_mm_or_si128(letter, digit), equal_to(v, '_')));
}

// The first of the 16 bytes from p whose bit is set in `stops`, or none.
inline bool first_stop(byte_ptr& p, unsigned stops) {
  if (stops == 0) return false;
  p += __builtin_ctz(stops);
  return true;
}
#endif

// The first byte from p that does not continue an identifier.
inline byte_ptr skip_word_bytes(byte_ptr p) {
#ifdef __SSE2__
  while (!first_stop(p, ~word_bytes_mask(p) & 0xFFFFu)) p += 16;
  return p;
#else
  while (has_class(*p, CC_WORD)) ++p;
  return p;
#endif
}

// The first byte from p that is not a decimal digit.
inline byte_ptr skip_digits(byte_ptr p) {
#ifdef __SSE2__
  for (;; p += 16) {
    const __m128i from_zero = _mm_sub_epi8(load16(p), _mm_set1_epi8('0'));
    unsigned digit = mask_of(_mm_cmpeq_epi8(
        _mm_min_epu8(from_zero, _mm_set1_epi8(9)), from_zero));
    if (first_stop(p, ~digit & 0xFFFFu)) return p;
  }
#else
  while (is_digit(*p)) ++p;
  return p;
#endif
}

// The first byte from p that is neither a blank nor a tab.
inline byte_ptr skip_blanks_and_tabs(byte_ptr p) {
#ifdef __SSE2__
  for (;; p += 16) {
    const __m128i v = load16(p);
    unsigned blank = mask_of(_mm_or_si128(equal_to(v, ' '), equal_to(v, '\t')));
    if (first_stop(p, ~blank & 0xFFFFu)) return p;
  }
#else
  while (*p == ' ' || *p == '\t') ++p;
  return p;
#endif
}

// The first byte in [p, limit) that a comment or string scanner must look
// at: `closer`, a newline, a NUL (the end of the window, or data) and, when
// `stop_high`, any byte from 0x80 up, which may begin a two-byte character;
// limit when there is none.
template <bool stop_high>
inline byte_ptr find_stop(byte_ptr p, byte_ptr limit, char closer) {
#ifdef __SSE2__
  for (; p < limit; p += 16) {
    const __m128i v = load16(p);
    unsigned stops = mask_of(_mm_or_si128(
        _mm_or_si128(equal_to(v, closer), equal_to(v, '\n')), equal_to(v, 0)));
    if (stop_high) stops |= mask_of(v);
    if (first_stop(p, stops)) return p < limit ? p : limit;
  }
  return limit;
#else
  for (; p < limit; ++p) {
    unsigned char c = *p;
    if (c == static_cast<unsigned char>(closer) || c == '\n' || c == 0 ||
        (stop_high && c >= 0x80))
      return p;
  }
  return limit;
#endif
}

}  // namespace pakto
