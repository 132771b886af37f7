// The runs of the scanner sixteen bytes at a step, with SSE2: where an
// identifier, a run of digits or of blanks ends, and the next byte that a
// comment or string scanner must look at. runs_portable.h has the same
// functions a byte at a time; scan.h includes one of the two,
// behind the character classes they use.
#pragma once

namespace pakto {

// How many bytes a run may load from the byte it stands on: the sixteen of
// one step. A run with a limit loads from bytes before its limit only.
constexpr int RUN_LOAD = 16;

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
// bit mask; bytes from 0x80 up are negative as signed bytes and match none
// of the compares. With `high` (Pascal) they are word bytes too.
template <bool high>
inline unsigned word_bytes_mask(byte_ptr p) {
  const __m128i v = load16(p);
  const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // A-Z to a-z
  const __m128i letter =
      _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                    _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
  return mask_of(_mm_or_si128(_mm_or_si128(letter, digit), equal_to(v, '_'))) |
         (high ? mask_of(v) : 0u);
}

// The first of the 16 bytes from p whose bit is set in `stops`, or none.
inline bool first_stop(byte_ptr& p, unsigned stops) {
  if (stops == 0) return false;
  p += __builtin_ctz(stops);
  return true;
}

// The first byte from p that does not continue an identifier; `high`: the
// bytes from 0x80 up continue one (Pascal).
template <bool high>
inline byte_ptr skip_word_bytes(byte_ptr p) {
  while (!first_stop(p, ~word_bytes_mask<high>(p) & 0xFFFFu)) p += 16;
  return p;
}

// The first byte from p that is not a decimal digit.
inline byte_ptr skip_digits(byte_ptr p) {
  for (;; p += 16) {
    const __m128i from_zero = _mm_sub_epi8(load16(p), _mm_set1_epi8('0'));
    unsigned digit = mask_of(_mm_cmpeq_epi8(
        _mm_min_epu8(from_zero, _mm_set1_epi8(9)), from_zero));
    if (first_stop(p, ~digit & 0xFFFFu)) return p;
  }
}

// The first byte from p that is neither a blank nor a tab.
inline byte_ptr skip_blanks_and_tabs(byte_ptr p) {
  for (;; p += 16) {
    const __m128i v = load16(p);
    unsigned blank = mask_of(_mm_or_si128(equal_to(v, ' '), equal_to(v, '\t')));
    if (first_stop(p, ~blank & 0xFFFFu)) return p;
  }
}

// The first byte in [p, limit) that a comment or string scanner must look
// at: `closer`, a newline, a NUL (the end of the window, or data) and, when
// `stop_high`, any byte from 0x80 up, which may begin a two-byte character;
// limit when there is none.
template <bool stop_high>
inline byte_ptr find_stop(byte_ptr p, byte_ptr limit, char closer) {
  for (; p < limit; p += 16) {
    const __m128i v = load16(p);
    unsigned stops = mask_of(_mm_or_si128(
        _mm_or_si128(equal_to(v, closer), equal_to(v, '\n')), equal_to(v, 0)));
    if (stop_high) stops |= mask_of(v);
    if (first_stop(p, stops)) return p < limit ? p : limit;
  }
  return limit;
}

// The first byte in [p, limit) that is `a`, `b`, a newline or a NUL; limit
// when there is none.
inline byte_ptr find_either(byte_ptr p, byte_ptr limit, char a, char b) {
  for (; p < limit; p += 16) {
    const __m128i v = load16(p);
    unsigned stops = mask_of(_mm_or_si128(_mm_or_si128(equal_to(v, a), equal_to(v, b)),
                                          _mm_or_si128(equal_to(v, '\n'), equal_to(v, 0))));
    if (first_stop(p, stops)) return p < limit ? p : limit;
  }
  return limit;
}

// The first byte in [p, limit) that is `a`, `b`, a newline, a NUL or a byte
// from 0x80 up, which may begin a two-byte character; limit when there is
// none.
inline byte_ptr find_either_or_high(byte_ptr p, byte_ptr limit, char a, char b) {
  for (; p < limit; p += 16) {
    const __m128i v = load16(p);
    unsigned stops = mask_of(_mm_or_si128(_mm_or_si128(equal_to(v, a), equal_to(v, b)),
                                          _mm_or_si128(equal_to(v, '\n'), equal_to(v, 0)))) |
                     mask_of(v);
    if (first_stop(p, stops)) return p < limit ? p : limit;
  }
  return limit;
}

}  // namespace pakto
