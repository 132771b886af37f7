// What the scanners behind next_token share: the character classes, the
// scanning routines of each kind of token, and the steps that find where a
// run of plain bytes ends in the input window. Every run stops at the NUL
// behind the window at the latest, so none needs a bounds test; where the
// block has sixteen bytes to spare behind the window's end, a run is tested
// sixteen bytes at a step. The ends of runs follow no pattern, and one test
// per sixteen bytes is cheaper than a guess per byte.
#pragma once

#include <array>
#include <cstdint>

#include "scanner/simd.h"

#include "scanner/scanner.h"

namespace pakto {

// Character classes, by table: the scanner asks them for every byte it
// looks at one at a time.
enum : uint8_t {
  CC_SPACE_OR_NUL = 1 << 0, // 0x09..0x0D, blank, or NUL: maybe the window's end
  CC_DIGIT = 1 << 2,        // 0-9
  CC_HEX = 1 << 3,          // 0-9 A-F a-f
  CC_WORD = 1 << 4,         // letter, digit or "_": continues an identifier
  CC_WORD_START = 1 << 5,   // letter or "_": begins an identifier
  CC_LEAD = 1 << 6,         // Shift-JIS lead byte: 0x81..0x9F, 0xE0..0xFC
  CC_BLANK = 1 << 7,        // white space but the newline
};
extern const std::array<uint8_t, 256> char_class;

inline bool has_class(unsigned char c, uint8_t cls) {
  return (char_class[c] & cls) != 0;
}
inline bool is_digit(unsigned char c) { return has_class(c, CC_DIGIT); }
inline bool is_hex_digit(unsigned char c) { return has_class(c, CC_HEX); }
inline bool is_lead_byte(unsigned char c) { return has_class(c, CC_LEAD); }
// The bytes that may follow a Shift-JIS lead byte as its second half.
inline bool is_trail_byte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// True when the bytes from `from` up to `to` are well-formed UTF-8: no
// overlong form, no surrogate, nothing above U+10FFFF, every sequence
// complete.
bool is_well_formed_utf8(byte_ptr from, byte_ptr to);

// Tracks whether the next byte is the trail byte of a two-byte character.
struct trail_flag {
  bool on = false;
  // A byte outside the trail range after a lead byte is read as usual:
  // the lead byte stood alone.
  void step(unsigned char c) { on = on && is_trail_byte(c) ? false : is_lead_byte(c); }
};

// Makes the bytes from start to end the current token and reads on behind
// them.
inline void set_token(scanner& s, byte_ptr start, byte_ptr end) {
  s.text = reinterpret_cast<const char*>(start);
  s.len = static_cast<int>(end - start);
  s.input.pos = end;
}

// The token that ends the stream.
token_kind end_of_input(scanner& s);

// Skips white space from p on, reading on through the end of the window.
// Returns true when a newline gave a blank-line token, which is then the
// current token.
bool skip_white_space_from(scanner& s, byte_ptr p);

// Skips the white space before a token, counting lines, as above. No white
// space, or a single blank, is the most common case by far, and is taken in
// two tests. They are branches on purpose: the processor guesses them well
// and scans on while the bytes are still being loaded.
inline bool skip_white_space(scanner& s) {
  byte_ptr p = s.input.pos;
  if (*p == ' ') ++p;
  if (!has_class(*p, CC_SPACE_OR_NUL)) {
    s.input.pos = p;
    return false;
  }
  return skip_white_space_from(s, p);
}

// The scanners behind next_token. Each is handed the first byte of its
// token in the input window (`start`), scans on from there, and returns the
// position behind the token; the text is the bytes between. Each keeps the
// text within MAX_TOKEN_LEN. On malformed input it records the error in the
// scanner (see fail) and returns null.
byte_ptr scan_word(scanner& s, byte_ptr start);
// One comment piece; `from` is where the text behind the opener begins, so
// that "(*)" does not close. Closes the comment in the mode when it closes
// and leaves the piece's kind in `kind`.
byte_ptr scan_comment(scanner& s, byte_ptr start, byte_ptr from, token_kind& kind);
// A line comment, "//" to the end of its line, newline included.
byte_ptr scan_line_comment(scanner& s, byte_ptr start, token_kind& kind);
// A string literal; after the program's final "end.", an apostrophe whose
// literal would not close on its line is a symbol of its own (`kind` says
// which it was).
byte_ptr scan_string(scanner& s, byte_ptr start, token_kind& kind);
byte_ptr scan_number(scanner& s, byte_ptr start);
// A character code behind "#" (Pascal mode): "#13", "#$1B".
byte_ptr scan_char_code(scanner& s, byte_ptr start);
byte_ptr scan_dollar_hex(scanner& s, byte_ptr start);

// The next token inside an assembler block: a line of it, a blank line, or
// the word "end" that closes it. Sets the token and returns its kind, or
// TOK_ERROR on malformed input.
token_kind scan_in_asm_block(scanner& s);

// The input ends inside a token. When it ends because a read failed, the
// stream ends there, as it does when a read fails between two tokens, and
// the driver reports the read: null is returned with no error recorded.
// Otherwise the input is malformed.
inline byte_ptr fail_at_input_end(scanner& s, diagnostic what);

// Records malformed input at the current line and returns null, for the
// scanner that found it to return: fail(s, diagnostic::eof_in_string).
// What is recorded is final: every case that is no fault is decided before.
inline byte_ptr fail(scanner& s, diagnostic what, byte_ptr detail = nullptr,
                     int detail_len = 0) {
  s.error = {what, s.line_no, reinterpret_cast<const char*>(detail), detail_len};
  return nullptr;
}

inline byte_ptr fail_at_input_end(scanner& s, diagnostic what) {
  return s.input.read_failed ? nullptr : fail(s, what);
}

#if PAKTO_SSE2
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
#if PAKTO_SSE2
  while (!first_stop(p, ~word_bytes_mask(p) & 0xFFFFu)) p += 16;
  return p;
#else
  while (has_class(*p, CC_WORD)) ++p;
  return p;
#endif
}

// The first byte from p that is not a decimal digit.
inline byte_ptr skip_digits(byte_ptr p) {
#if PAKTO_SSE2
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
#if PAKTO_SSE2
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
#if PAKTO_SSE2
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

// The first byte in [p, limit) that is `a`, `b`, a newline or a NUL; limit
// when there is none.
inline byte_ptr find_either(byte_ptr p, byte_ptr limit, char a, char b) {
#if PAKTO_SSE2
  for (; p < limit; p += 16) {
    const __m128i v = load16(p);
    unsigned stops = mask_of(_mm_or_si128(_mm_or_si128(equal_to(v, a), equal_to(v, b)),
                                          _mm_or_si128(equal_to(v, '\n'), equal_to(v, 0))));
    if (first_stop(p, stops)) return p < limit ? p : limit;
  }
  return limit;
#else
  for (; p < limit; ++p) {
    unsigned char c = *p;
    if (c == static_cast<unsigned char>(a) || c == static_cast<unsigned char>(b) ||
        c == '\n' || c == 0)
      return p;
  }
  return limit;
#endif
}

}  // namespace pakto
