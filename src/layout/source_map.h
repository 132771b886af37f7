// A source map of the output, revision 3, written as the lines are
// printed: every token of a printed line is a segment that points at the
// input line and column where it began, and every run of blanks the
// layout adds is a segment that points nowhere. The map never holds more
// than the open line's notes, so its memory does not grow with the input.
//
// Columns count bytes from 0, on both sides; lines count from 0 in the map.
#pragma once

#include <cstdint>
#include <string>

#include "layout/output.h"

namespace pakto {

// Writes the "mappings" text of a map: Base64 VLQ fields, "," between the
// segments of a line and ";" between lines, each field the difference from
// the same field of the segment before (the column from the line's first).
struct vlq_writer {
  std::string* text = nullptr;  // where the mappings go: a string...
  output_buffer* out = nullptr;  // ...or a block buffer (the map file)
  bool line_has_segment = false;
  int64_t column = 0;  // of the last segment on this output line
  int64_t source = 0, source_line = 0, source_column = 0;
};

// Appends one value, Base64 VLQ, to `to` (at least 14 bytes of room);
// returns the bytes written.
int put_vlq_long(char* to, int64_t value);
inline int put_vlq(char* to, int64_t value) {
  // Most fields are small: one digit.
  if (__builtin_expect(value > -16 && value < 16, 1)) {
    // The sign is the lowest bit: 2v for v >= 0, -2v + 1 below.
    to[0] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef"[value < 0 ? ((-value) << 1) | 1 : value << 1];
    return 1;
  }
  return put_vlq_long(to, value);
}

void map_segment(vlq_writer& w, int64_t column, int64_t source, int64_t line, int64_t col);
void map_unmapped(vlq_writer& w, int64_t column);
void map_next_line(vlq_writer& w);

// Where a token of the open line came from: its first byte's position in
// the line, and its input line (from 1) and column (from 0). Line 0: the
// bytes from the position on come from nowhere.
struct token_origin {
  int position;
  uint32_t line;
  uint32_t column;
};

// The blanks a printed line has beyond those its open line holds, in
// front of a position: `added` of them from position `from` on, up to the
// next shift's `from`. A list of them ascends, and ends in one whose
// `from` is NO_SHIFT.
struct column_shift {
  int from;
  int added;
};
constexpr int NO_SHIFT = 0x7fffffff;

// The segments of `count` tokens of a printed line in one go, each at the
// output column `base` + its position + the blanks `shifts` add in front
// of it, from input `source`; then the end of the output line when
// `ends_line`. The same text as map_segment, map_unmapped and
// map_next_line one by one, written a block at a time: this is the map's
// path once a token.
void map_tokens(vlq_writer& w, int64_t base, const token_origin* tokens, int count,
                const column_shift* shifts, int64_t source, bool ends_line);
// The same for a line that adds no blank.
void map_tokens(vlq_writer& w, int64_t base, const token_origin* tokens, int count,
                int64_t source, bool ends_line);

// The map of the layout's output: the writer, the origins of the tokens of
// the open line, and what has been written out of the output line being
// printed already (a line far too wide, written as it grows).
constexpr int ORIGIN_CAPACITY = 4096 + 1;  // a token a position of the line, at most
struct output_map {
  vlq_writer writer;
  int source = 0;  // index in "sources" of the input being formatted
  int count = 0;
  int token_start = 0;  // position of the last token noted
  int64_t written_on_line = 0;
  token_origin origins[ORIGIN_CAPACITY];
  // The blanks added in front of the tokens of the line being printed:
  // one shift a separator that prints other than it holds, and the end.
  column_shift shifts[ORIGIN_CAPACITY + 1];
};

}  // namespace pakto
