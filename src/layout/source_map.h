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
  // The input, line (from 1) and column of the origin noted last, which
  // the next one noted is written against: origins are noted in the order
  // their segments are written, so the segment before a token's is that
  // of the origin noted before it (see near_tail_of).
  int64_t noted_source = 0;
  uint32_t noted_line = 1, noted_column = 0;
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
// `near`: the segment's fields behind its output column, written as the
// origin is noted (near_tail_of), or 0 to have them written from the line
// and column.
struct token_origin {
  int position;
  uint32_t line;
  uint32_t column;
  uint32_t near = 0;
};

// The fields of a segment behind its output column and input index (the
// same input as the segment before), when its input line is the same as
// the one before or the next (`line_step` 0 or 1) and its column at most
// NEAR_TAIL_REACH from the one before (`column_step`, that column less
// the one before, plus NEAR_TAIL_REACH): up to three digits in the low
// bytes, their number in the high byte, which a store of all four writes
// behind them. 0 for any other.
constexpr int NEAR_TAIL_REACH = 256;

// Byte `i` of a 32-bit value as a store of it puts it in memory.
constexpr int byte_shift(int i) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return 8 * (3 - i);
#else
  return 8 * i;
#endif
}
// The number of digits of near fields.
inline int near_length(uint32_t near) { return static_cast<int>((near >> byte_shift(3)) & 0xff); }
struct near_tail_table {
  uint32_t of[2][2 * NEAR_TAIL_REACH];
};
extern const near_tail_table NEAR_TAILS;
inline uint32_t near_tail_of(uint32_t line_step, uint32_t column_step) {
  if (__builtin_expect((line_step < 2) & (column_step < 2 * NEAR_TAIL_REACH), 1))
    return NEAR_TAILS.of[line_step][column_step];
  return 0;
}

// An origin noted from input `source` at `line` and `column`: its near
// fields, against the origin noted before it. A token from nowhere (line
// 0) has none, and the next is written against the one before it.
inline uint32_t note_near(vlq_writer& w, int64_t source, uint32_t line, uint32_t column) {
  if (line == 0) return 0;
  const uint32_t near = source == w.noted_source
                            ? near_tail_of(line - w.noted_line,
                                           column - w.noted_column + NEAR_TAIL_REACH)
                            : 0;
  w.noted_source = source;
  w.noted_line = line;
  w.noted_column = column;
  return near;
}

// The origins noted but not written are dropped: the next is written
// against the last segment written.
inline void forget_notes(vlq_writer& w) {
  w.noted_source = w.source;
  w.noted_line = static_cast<uint32_t>(w.source_line + 1);
  w.noted_column = static_cast<uint32_t>(w.source_column);
}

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
