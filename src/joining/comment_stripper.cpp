#include "joining/comment_stripper.h"

#include "scanner/simd.h"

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

#if !PAKTO_SSE2
bool is_telltale(const char* p) {
  char a = static_cast<char>(p[0] | 0x20), b = static_cast<char>(p[1] | 0x20),
       c = static_cast<char>(p[2] | 0x20);
  return (a == 'y' && b == 'r' && c == 'i') || (a == 'c' && b == 'e' && c == 'n');
}
#endif

}  // namespace

// The text lies in the scanner's input window, which may be read sixteen
// bytes and more behind any token: the last step reads past the text's end
// and keeps only the places inside it.
piece_facts read_piece(const char* text, int len) {
  piece_facts facts;
#if PAKTO_SSE2
  // Sixteen places a step, in one pass: the telltale letters are rare, so
  // a comment is passed over in about one instruction a byte.
  const __m128i lower = _mm_set1_epi8(0x20);
  unsigned braces = 0, parens = 0;
  for (int at = 0; at < len; at += 16) {
    const char* p = text + at;
    const unsigned inside = len - at >= 16 ? 0xFFFFu : (1u << (len - at)) - 1;
    // The places whose next byte is inside too, for a "(*".
    const unsigned pair_inside = len - at >= 17 ? 0xFFFFu : inside >> 1;
    __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i v1 = _mm_or_si128(next, lower);
    __m128i v2 = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)), lower);
    braces |= inside & static_cast<unsigned>(
                           _mm_movemask_epi8(_mm_cmpeq_epi8(v0, _mm_set1_epi8('{'))));
    parens |= pair_inside & static_cast<unsigned>(_mm_movemask_epi8(
                                _mm_and_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('(')),
                                              _mm_cmpeq_epi8(next, _mm_set1_epi8('*')))));
    v0 = _mm_or_si128(v0, lower);
    __m128i yri = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('y')),
                                              _mm_cmpeq_epi8(v1, _mm_set1_epi8('r'))),
                                _mm_cmpeq_epi8(v2, _mm_set1_epi8('i')));
    __m128i cen = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('c')),
                                              _mm_cmpeq_epi8(v1, _mm_set1_epi8('e'))),
                                _mm_cmpeq_epi8(v2, _mm_set1_epi8('n')));
    unsigned places = inside & static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(yri, cen)));
    for (; places != 0; places &= places - 1) {
      if (notice_around(text, len, at + __builtin_ctz(places))) {
        facts.notice = true;
        return facts;
      }
    }
  }
  facts.brace = braces != 0;
  facts.paren = parens != 0;
#else
  for (int at = 0; at < len; ++at) {
    facts.brace = facts.brace || text[at] == '{';
    facts.paren = facts.paren || (text[at] == '(' && at + 1 < len && text[at + 1] == '*');
    if (at + 3 <= len && is_telltale(text + at) && notice_around(text, len, at)) {
      facts.notice = true;
      break;
    }
  }
#endif
  return facts;
}

comment_stripper::verdict comment_stripper::take(token_kind kind, const char* text, int len,
                                                 comment_reading reading) {
  // A line comment is always whole: its newline closes it.
  const bool goes_on = continues_comment(kind);
  if (!inside) {
    inside = goes_on;
    brace = text[0] == '{';
    paren = text[0] == '(';
    keeping = is_directive(text, len) || is_marked(text, len) ||
              stays(reading, read_piece(text + 1, len - 1));
    if (keeping || !goes_on) return keeping ? verdict::pass : verdict::drop;
    first_kind = kind;
    held_len = 0;
    return hold(text, len, goes_on, false);
  }
  inside = goes_on;
  if (keeping) return verdict::pass;
  return hold(text, len, goes_on, stays(reading, read_piece(text, len)));
}

// Whether what is known of the comment so far makes it stay: a notice, or
// an end in doubt, by the scanner's word on its closer or, while comments
// are read flat, by an opener of the comment's own kind in it.
bool comment_stripper::stays(comment_reading reading, piece_facts facts) const {
  const bool own_opener = brace ? facts.brace : paren && facts.paren;
  return facts.notice || reading.closer_in_doubt || (!reading.nested && own_opener);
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
