#include "driver/comment_stripper.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pakto {

namespace {

bool starts_with(const char* text, int len, const char* prefix, int n) {
  return len >= n && std::memcmp(text, prefix, static_cast<std::size_t>(n)) == 0;
}

// "{$" or "(*$": a compiler directive.
bool is_directive(const char* text, int len) {
  return starts_with(text, len, "{$", 2) || starts_with(text, len, "(*$", 3);
}

// "{!", "(*!" or "//!": a comment its writer marked to stay.
bool is_marked(const char* text, int len) {
  return starts_with(text, len, "{!", 2) || starts_with(text, len, "(*!", 3) ||
         starts_with(text, len, "//!", 3);
}

// The word `word` (lower case) at text[at], in any letter case.
bool word_at(const char* text, int len, int at, const char* word, int n) {
  if (at < 0 || at + n > len) return false;
  for (int i = 0; i < n; ++i)
    if ((text[at + i] | 0x20) != word[i]) return false;
  return true;
}

// A notice word around a place where its telltale letters stand: "yri" is
// the middle of "copyright", "cen" that of "licence" and "license".
bool notice_around(const char* text, int len, int at) {
  char c = static_cast<char>(text[at] | 0x20);
  if (c == 'y') return word_at(text, len, at - 3, "copyright", 9);
  return word_at(text, len, at - 2, "licence", 7) || word_at(text, len, at - 2, "license", 7);
}

bool is_telltale(const char* p) {
  char a = static_cast<char>(p[0] | 0x20), b = static_cast<char>(p[1] | 0x20),
       c = static_cast<char>(p[2] | 0x20);
  return (a == 'y' && b == 'r' && c == 'i') || (a == 'c' && b == 'e' && c == 'n');
}

#ifdef __SSE2__
// Where in the 16 bytes from p three letters of `telltale` begin, in any case.
unsigned telltale_mask(const char* p, const char* telltale) {
  const __m128i lower = _mm_set1_epi8(0x20);
  unsigned mask = 0xFFFF;
  for (int i = 0; i < 3; ++i) {
    __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lower);
    mask &= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(telltale[i]))));
  }
  return mask;
}
#endif

}  // namespace

bool holds_notice(const char* text, int len) {
  int at = 0;
#ifdef __SSE2__
  // Sixteen places a step: the telltale letters are rare, so a comment is
  // passed over in a few instructions a byte.
  for (; at + 18 <= len; at += 16) {
    unsigned places = telltale_mask(text + at, "yri") | telltale_mask(text + at, "cen");
    for (; places != 0; places &= places - 1)
      if (notice_around(text, len, at + __builtin_ctz(places))) return true;
  }
#endif
  for (; at + 3 <= len; ++at)
    if (is_telltale(text + at) && notice_around(text, len, at)) return true;
  return false;
}

comment_stripper::verdict comment_stripper::take(const scanner& s, token_kind kind,
                                                 const char* text, int len) {
  // The scanner leaves its comment state set while the comment goes on; a
  // line comment never leaves it set, so it is always whole.
  const bool goes_on = s.comment_state != NO_COMMENT;
  if (!inside) {
    inside = goes_on;
    brace = text[0] == '{';
    keeping = is_directive(text, len) || is_marked(text, len) ||
              in_doubt(s, text + 1, len - 1) || holds_notice(text, len);
    if (keeping || !goes_on) return keeping ? verdict::pass : verdict::drop;
    first_kind = kind;
    held_len = 0;
    return hold(text, len, goes_on, false);
  }
  inside = goes_on;
  if (keeping) return verdict::pass;
  return hold(text, len, goes_on, in_doubt(s, text, len) || holds_notice(text, len));
}

// Whether the comment's end is in doubt, from the scanner's word on its
// closer and the piece's text behind any opener.
bool comment_stripper::in_doubt(const scanner& s, const char* text, int len) const {
  return s.closer_in_doubt ||
         (brace && std::memchr(text, '{', static_cast<std::size_t>(len)) != nullptr);
}

comment_stripper::verdict comment_stripper::hold(const char* text, int len, bool goes_on,
                                                 bool stays) {
  std::memcpy(held + held_len, text, static_cast<std::size_t>(len));
  held_len += len;
  if (stays || held_len > HOLD_LIMIT) {
    keeping = goes_on;
    return verdict::release;
  }
  if (goes_on) return verdict::hold;
  held_len = 0;
  return verdict::drop;
}

}  // namespace pakto
