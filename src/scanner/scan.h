// Steps shared by the scanners of one token: the save-and-advance step, and
// the bulk steps that take a run of plain bytes straight from the input
// block. A bulk step takes exactly what the byte-at-a-time loop around it
// would have taken; it stops before any byte that loop must look at.
#pragma once

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "scanner/scanner.h"

namespace pakto {

// Appends lookahead to the token and reads the next character. Callers have
// checked the length limit where one applies.
inline void save_and_read() {
  token_text[token_len++] = static_cast<char>(lookahead);
  lookahead = read_char();
}

inline void save(int c) { token_text[token_len++] = static_cast<char>(c); }

// Takes into the token the bytes behind lookahead, in the current block,
// while they are (take_while) or are not (take_until) of class `cls`; at
// most `room` bytes. lookahead itself is left as it is.
template <bool while_in_class>
inline void take_run(uint16_t cls, int room) {
  const unsigned char* p = in_pos;
  const unsigned char* end = in_end;
  if (end - p > room) end = p + room;
  char* to = token_text + token_len;
  while (p != end && has_class(*p, cls) == while_in_class) *to++ = static_cast<char>(*p++);
  token_len = static_cast<int>(to - token_text);
  in_pos = p;
}
inline void take_while(uint16_t cls, int room) { take_run<true>(cls, room); }
inline void take_until(uint16_t cls, int room) { take_run<false>(cls, room); }

#ifdef __SSE2__
// Which of 16 bytes continue an identifier (a letter, a digit or "_"), as a
// bit mask; bytes from 0x80 up are negative as signed bytes and match none.
inline unsigned word_bytes_mask(const unsigned char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // A-Z to a-z
  const __m128i letter =
      _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                    _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
  const __m128i underscore = _mm_cmpeq_epi8(v, _mm_set1_epi8('_'));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), underscore)));
}
#endif

// take_while(CC_WORD, room), sixteen bytes at a step where the block and
// the room allow: the end of an identifier follows no pattern, and one
// test per sixteen bytes is cheaper than one per byte.
inline void take_word_bytes(int room) {
#ifdef __SSE2__
  const unsigned char* p = in_pos;
  const unsigned char* end = in_end - p > room ? p + room : in_end;
  char* to = token_text + token_len;
  while (end - p >= 16) {
    unsigned stops = ~word_bytes_mask(p) & 0xFFFFu;
    std::memcpy(to, p, 16);  // within the room, so within token_text
    if (stops != 0) {
      int n = __builtin_ctz(stops);
      token_len = static_cast<int>(to - token_text) + n;
      in_pos = p + n;
      return;
    }
    p += 16;
    to += 16;
  }
  token_len = static_cast<int>(to - token_text);
  in_pos = p;
  room = static_cast<int>(end - p);
#endif
  take_while(CC_WORD, room);
}

// Skips the bytes of class `cls` behind lookahead in the current block.
inline void skip_while(uint16_t cls) {
  const unsigned char* p = in_pos;
  while (p != in_end && has_class(*p, cls)) ++p;
  in_pos = p;
}

}  // namespace pakto
