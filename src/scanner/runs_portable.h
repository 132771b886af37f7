// The runs of the scanner a byte at a time, for processors without SSE2
// and for the portable build: the same functions, the same results, as
// runs_sse2.h. Included by scan.h, behind the character classes it uses.
#pragma once

namespace pakto {

// How many bytes a run may load from the byte it stands on: that byte.
constexpr int RUN_LOAD = 1;

// The first byte from p that does not continue an identifier; `high`: the
// bytes from 0x80 up continue one (Pascal).
template <bool high>
inline byte_ptr skip_word_bytes(byte_ptr p) {
  while (has_class(*p, high ? CC_WORD | CC_HIGH : CC_WORD)) ++p;
  return p;
}

// The first byte from p that is not a decimal digit.
inline byte_ptr skip_digits(byte_ptr p) {
  while (is_digit(*p)) ++p;
  return p;
}

// The first byte from p that is neither a blank nor a tab.
inline byte_ptr skip_blanks_and_tabs(byte_ptr p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The first byte in [p, limit) that a comment or string scanner must look
// at: `closer`, a newline, a NUL (the end of the window, or data) and, when
// `stop_high`, any byte from 0x80 up, which may begin a two-byte character;
// limit when there is none.
template <bool stop_high>
inline byte_ptr find_stop(byte_ptr p, byte_ptr limit, char closer) {
  for (; p < limit; ++p) {
    unsigned char c = *p;
    if (c == static_cast<unsigned char>(closer) || c == '\n' || c == 0 ||
        (stop_high && c >= 0x80))
      return p;
  }
  return limit;
}

// The first byte in [p, limit) that is `a`, `b`, a newline or a NUL; limit
// when there is none.
inline byte_ptr find_either(byte_ptr p, byte_ptr limit, char a, char b) {
  for (; p < limit; ++p) {
    unsigned char c = *p;
    if (c == static_cast<unsigned char>(a) || c == static_cast<unsigned char>(b) ||
        c == '\n' || c == 0)
      return p;
  }
  return limit;
}

// The first byte in [p, limit) that is `a`, `b`, a newline, a NUL or a byte
// from 0x80 up, which may begin a two-byte character; limit when there is
// none.
inline byte_ptr find_either_or_high(byte_ptr p, byte_ptr limit, char a, char b) {
  for (; p < limit; ++p) {
    unsigned char c = *p;
    if (c == static_cast<unsigned char>(a) || c == static_cast<unsigned char>(b) ||
        c == '\n' || c == 0 || c >= 0x80)
      return p;
  }
  return limit;
}

}  // namespace pakto
