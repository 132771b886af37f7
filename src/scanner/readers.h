// The readers of the bodies of comments and literals, inline, for the
// scanner's pieces and the assembler block's lines alike: each rule of
// where a comment or a literal ends on its line is written once, here.
#pragma once

#include "scanner/bodies.h"
#include "scanner/scan.h"

namespace pakto {

// A reader stops behind the closer, at the newline (not
// taken), at the input's end, or at `limit`, the first byte it may not
// take, which it has not looked at.
enum class reader_stop : uint8_t { closer, newline, input_end, limit };
struct reader_end {
  byte_ptr at;
  reader_stop why;
};

// The rest of a brace or paren comment read flat, from `from` on. `text` is
// where the comment's text on this line begins, for the test of its bytes
// as UTF-8 (brace); a paren comment's "*" must stand at `from` or behind.
// `closer_in_doubt` is set when a "}" did not close the comment, as the
// second byte of a Shift-JIS character.
// Only a brace comment knows trail bytes: its closer is a single byte.
template <bool brace>
inline reader_end read_flat_comment(byte_ptr text, byte_ptr from, byte_ptr input_end, byte_ptr limit,
                                    bool& closer_in_doubt) {
  trail_flag trail;
  byte_ptr p = from;
  for (;;) {
    if (p == input_end) return {p, reader_stop::input_end};
    if (p >= limit) return {p, reader_stop::limit};
    unsigned char c = *p++;
    if (c == '\n') return {p - 1, reader_stop::newline};
    if (brace && c == '}') {
      if (!trail.on || is_well_formed_utf8(text, p - 1)) return {p, reader_stop::closer};
      closer_in_doubt = true;
    }
    // The "*" must stand in this piece behind the opener: "(*)" stays open.
    if (!brace && c == ')' && p - 1 > from && p[-2] == '*') return {p, reader_stop::closer};
    trail.step(c);
    // Plain bytes up to the next one that may end the piece or begin a
    // two-byte character, in one step.
    if (!trail.on) p = find_stop<brace>(p, limit, brace ? '}' : ')');
  }
}

// The rest of a line, from `from` on: a line comment's text.
inline reader_end read_to_line_end(byte_ptr from, byte_ptr input_end, byte_ptr limit) {
  for (byte_ptr p = from;; ++p) {
    p = find_line_end(p, limit);
    if (p == input_end) return {p, reader_stop::input_end};
    if (p == limit) return {p, reader_stop::limit};
    if (*p == '\n') return {p, reader_stop::newline};
    // A NUL byte of the text's own: read on behind it.
  }
}

// The rest of a literal on one line behind its opening `quote`, from `from`
// on; with `doubling`, a quote doubled stands for one and goes on. The walk
// over plain tokens reads the same body with read_string_body (bodies.h)
// and leaves every stop but the closer to the scanner; this reads on
// through a NUL byte of the text's own.
inline reader_end read_quoted(byte_ptr from, byte_ptr input_end, byte_ptr limit, unsigned char quote,
                              bool doubling) {
  byte_ptr p = from;
  while (!read_string_body(p, limit, quote, doubling)) {
    if (p >= limit) return {p, reader_stop::limit};
    if (p == input_end) return {p, reader_stop::input_end};
    if (*p == '\n') return {p, reader_stop::newline};
    ++p;  // a NUL byte of the text's own
  }
  return {p + 1, reader_stop::closer};
}

}  // namespace pakto
