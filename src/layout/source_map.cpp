#include "layout/source_map.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace pakto {

namespace {

constexpr char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Room for a segment: straight in the map's block, or a buffer that goes
// to the string.
constexpr std::size_t SEGMENT_ROOM = 64;
char* begin_bytes(vlq_writer& w, char* buffer) {
  if (w.text != nullptr) return buffer;
  char* room = reserve_output(*w.out, SEGMENT_ROOM);
  return room != nullptr ? room : buffer;
}
void end_bytes(vlq_writer& w, char* buffer, char* at, int n) {
  if (w.text != nullptr)
    w.text->append(at, static_cast<std::size_t>(n));
  else if (at == buffer)
    write_output(*w.out, at, static_cast<std::size_t>(n));
  else
    commit_output(*w.out, static_cast<std::size_t>(n));
}

// The separator before a segment, and its column field.
int begin_segment(vlq_writer& w, char* to, int64_t column) {
  int n = 0;
  if (w.line_has_segment) to[n++] = ',';
  n += put_vlq(to + n, column - w.column);
  w.column = column;
  w.line_has_segment = true;
  return n;
}

}  // namespace

int put_vlq_long(char* to, int64_t value) {
  // The sign is the lowest bit; then five bits a digit, lowest first, 32
  // added to every digit but the last.
  uint64_t v = value < 0 ? ((static_cast<uint64_t>(-(value + 1)) + 1) << 1) | 1
                         : static_cast<uint64_t>(value) << 1;
  int n = 0;
  do {
    unsigned digit = static_cast<unsigned>(v & 31);
    v >>= 5;
    if (v != 0) digit |= 32;
    to[n++] = BASE64[digit];
  } while (v != 0);
  return n;
}

namespace {

// The digits of every value from -SMALL_FIELD to SMALL_FIELD, one or two
// of them (ten bits with the sign: -512 takes a third), made once: nearly
// every field of a map is one of these, and is then written by one load and
// one store.
constexpr int SMALL_FIELD = 511;
struct small_field {
  char text[2];
  uint8_t len;
};
struct small_fields {
  small_field of[2 * SMALL_FIELD + 1];
  small_fields() {
    for (int v = -SMALL_FIELD; v <= SMALL_FIELD; ++v) {
      char digits[16];
      const int len = put_vlq_long(digits, v);
      small_field& f = of[v + SMALL_FIELD];
      f.text[0] = digits[0];
      f.text[1] = len > 1 ? digits[1] : 'A';
      f.len = static_cast<uint8_t>(len);
    }
  }
};
const small_fields SMALL_FIELDS;

inline char* put_field(char* to, int64_t value) {
  if (__builtin_expect(static_cast<uint64_t>(value + SMALL_FIELD) <= 2 * SMALL_FIELD, 1)) {
    const small_field& f = SMALL_FIELDS.of[value + SMALL_FIELD];
    std::memcpy(to, f.text, 2);
    return to + f.len;
  }
  return to + put_vlq_long(to, value);
}

}  // namespace

void map_segment(vlq_writer& w, int64_t column, int64_t source, int64_t line, int64_t col) {
  char buffer[SEGMENT_ROOM];
  char* bytes = buffer;
  if (__builtin_expect(w.text == nullptr && OUTPUT_BLOCK - w.out->used >= SEGMENT_ROOM, 1))
    bytes = w.out->block + w.out->used;
  else
    bytes = begin_bytes(w, buffer);
  // The separator, then four fields.
  bytes[0] = ',';
  char* p = bytes + w.line_has_segment;
  p = put_field(p, column - w.column);
  p = put_field(p, source - w.source);
  p = put_field(p, line - w.source_line);
  p = put_field(p, col - w.source_column);
  const int n = static_cast<int>(p - bytes);
  w.column = column;
  w.line_has_segment = true;
  w.source = source;
  w.source_line = line;
  w.source_column = col;
  end_bytes(w, buffer, bytes, n);
}

namespace {

// Segments are written this many at a time, into room for the longest
// (a separator and four fields of 64 bits each).
constexpr int SEGMENT_BATCH = 64;
constexpr std::size_t LONGEST_SEGMENT = 1 + 4 * 14;
constexpr std::size_t BATCH_ROOM = SEGMENT_BATCH * LONGEST_SEGMENT + 1;

// The common segments are written in two halves: the separator, a column
// 0 to NEAR_COLUMNS - 1 behind the segment before and the same input, from
// a table made once; then the input line and column, the near fields the
// origin was noted with (near_tail_of). Nearly every segment of a map is
// one of these: the tokens of a line come out as close together as they
// went in, and when they move to the next input line, go back at most a
// line's width. Each half is one load and one store of four bytes (the
// bytes behind its text are overwritten by what follows), and its length.
constexpr int NEAR_COLUMNS = 512;
struct table_text {
  char text[7];  // what a half writes, and bytes to spare for its store
  uint8_t len;
};
struct near_heads {
  table_text head[NEAR_COLUMNS];        // ",", column, source 0
  table_text first_head[NEAR_COLUMNS];  // the same without the ",": a line's first
  near_heads() {
    for (int column = 0; column < NEAR_COLUMNS; ++column) {
      table_text& h = head[column];
      std::memset(h.text, 'A', sizeof h.text);
      h.text[0] = ',';
      char* end = put_field(put_field(h.text + 1, column), 0);
      h.len = static_cast<uint8_t>(end - h.text);
      table_text& f = first_head[column];
      std::memcpy(f.text, h.text + 1, sizeof f.text - 1);
      f.text[sizeof f.text - 1] = 'A';
      f.len = static_cast<uint8_t>(h.len - 1);
    }
  }
};
const near_heads NEAR_HEADS;

// The near fields: the line's field, 0 or 1, and the column's, of a
// column NEAR_TAIL_REACH from the one before either way; the digits and
// their number packed as near_tail_of gives them.
constexpr uint32_t near_tail_at(int line, int from) {
  const char* digits = BASE64;
  const int step = from - NEAR_TAIL_REACH;
  uint32_t v = step < 0 ? (static_cast<uint32_t>(-step) << 1) | 1
                        : static_cast<uint32_t>(step) << 1;
  uint32_t text = static_cast<uint32_t>(static_cast<unsigned char>(digits[line << 1]))
                  << byte_shift(0);
  int len = 1;
  do {
    uint32_t digit = v & 31;
    v >>= 5;
    if (v != 0) digit |= 32;
    text |= static_cast<uint32_t>(static_cast<unsigned char>(digits[digit]))
            << byte_shift(len++);
  } while (v != 0);
  return text | static_cast<uint32_t>(len) << byte_shift(3);
}

constexpr near_tail_table make_near_tails() {
  near_tail_table t{};
  for (int line = 0; line < 2; ++line)
    for (int from = 0; from < 2 * NEAR_TAIL_REACH; ++from)
      t.of[line][from] = near_tail_at(line, from);
  return t;
}
static_assert(make_near_tails().of[0][NEAR_TAIL_REACH] ==
                  (2u << byte_shift(3) | 'A' << byte_shift(1) | 'A' << byte_shift(0)),
              "the same line and column: two digits");
static_assert(make_near_tails().of[1][0] >> byte_shift(3) == 3,
              "a column 256 back: three digits");

// The fields a segment is written against: those of the segment before.
struct segment_fields {
  int64_t column, source, line, source_column;
};

// Where a line's column shifts stand as its tokens are walked from the
// left: the next one, and the blanks added so far.
struct shift_walk {
  const column_shift* next;
  int64_t added;
};

// A segment the tables do not hold, at `to`, after a "," unless `first`,
// written against `last`, which it becomes; returns the end. Out of line:
// one segment in fifty comes here.
__attribute__((noinline)) char* put_far_segment(char* to, const token_origin& t, int64_t at,
                                                int64_t source, segment_fields& last,
                                                bool first) {
  if (!first) *to++ = ',';
  to = put_field(to, at - last.column);
  last.column = at;
  // A token from nowhere has its column alone.
  if (t.line == 0) return to;
  const int64_t from_line = static_cast<int64_t>(t.line) - 1;
  to = put_field(to, source - last.source);
  to = put_field(to, from_line - last.line);
  to = put_field(to, static_cast<int64_t>(t.column) - last.source_column);
  last.source = source;
  last.line = from_line;
  last.source_column = t.column;
  return to;
}

// The fields of the last segment from an input among tokens[0, end) of
// `source`, or those of the writer's last when none is.
segment_fields last_written(const vlq_writer& w, const token_origin* tokens, int end,
                            int64_t source) {
  for (int i = end - 1; i >= 0; --i)
    if (tokens[i].line != 0)
      return {0, source, static_cast<int64_t>(tokens[i].line) - 1, tokens[i].column};
  return {0, w.source, w.source_line, w.source_column};
}

// Token i of a batch at output column `at`, written the far way behind
// the segment at `column_before` and the tokens before it in the batch.
__attribute__((noinline)) char* put_far_token(const vlq_writer& w, char* p,
                                              const token_origin* tokens, int i, int64_t at,
                                              int64_t column_before, int64_t source,
                                              bool first) {
  segment_fields last = last_written(w, tokens, i, source);
  last.column = column_before;
  return put_far_segment(p, tokens[i], at, source, last, first);
}

// The segments of tokens[0, count) at `to`, which has room for
// LONGEST_SEGMENT bytes a token; returns the end. Only the line's first
// segment goes without a "," before it.
//
// A token noted with its near fields (token_origin::near) is written as
// the head of its column from a table and those fields as they were
// noted: the origins are noted in the order they are written, so they
// were noted against the segment written before. Any other goes the far
// way. The loop keeps its state in registers: the column relative to
// `base`, and where the walk over the shifts stands.
__attribute__((always_inline)) inline char* put_segments(vlq_writer& w, char* to, int64_t base,
                                                         const token_origin* tokens, int count,
                                                         shift_walk& walk, int64_t source) {
  if (count == 0) return to;
  char* p = to;
  const column_shift* next = walk.next;
  int64_t added = walk.added;
  // Few of a line's separators print more or fewer blanks than they hold:
  // a token seldom passes a shift (about one in ten in real code).
  auto column_of = [&](int position) {
    while (__builtin_expect(position >= next->from, 0)) added = (next++)->added;
    return position + added;
  };
  int64_t column = w.column - base;
  // The line's first segment has no "," before it: its head comes from
  // a table of its own. The batch's first token is put apart, so that the
  // loop takes every head from the one table.
  const table_text* first_heads = w.line_has_segment ? NEAR_HEADS.head : NEAR_HEADS.first_head;
  auto put_one = [&](const token_origin& t,
                     const table_text* heads) __attribute__((always_inline)) {
    const int64_t at = column_of(t.position);
    const uint64_t near_column = static_cast<uint64_t>(at - column);
    const uint32_t near = t.near;
    if (__builtin_expect((near_column < NEAR_COLUMNS) & (near != 0), 1)) {
      const table_text& head = heads[near_column];
      std::memcpy(p, head.text, 4);
      p += head.len;
      std::memcpy(p, &near, 4);
      p += near_length(near);
    } else {
      p = put_far_token(w, p, tokens, static_cast<int>(&t - tokens), base + at, base + column,
                        source, heads != NEAR_HEADS.head);
    }
    column = at;
  };
  put_one(tokens[0], first_heads);
  for (const token_origin* t = tokens + 1; t != tokens + count; ++t) put_one(*t, NEAR_HEADS.head);
  const segment_fields last = last_written(w, tokens, count, source);
  walk = {next, added};
  w.line_has_segment = true;
  w.column = column + base;
  w.source = last.source;
  w.source_line = last.line;
  w.source_column = last.source_column;
  return p;
}

// Ends the output line after its segments, at `p`; returns the end.
char* end_map_line(vlq_writer& w, char* p) {
  *p++ = ';';
  w.line_has_segment = false;
  w.column = 0;
  return p;
}

// The batches of map_tokens that do not go straight into the map's block:
// a writer to a string, or a line with more tokens than a batch, or a
// block too full for them.
__attribute__((noinline)) void map_tokens_aside(vlq_writer& w, int64_t base,
                                                const token_origin* tokens, int count,
                                                shift_walk& shifts, int64_t source,
                                                bool ends_line) {
  for (int done = 0; done < count || ends_line;) {
    const int batch = std::min(count - done, SEGMENT_BATCH);
    char buffer[BATCH_ROOM];
    char* room = w.text == nullptr ? reserve_output(*w.out, BATCH_ROOM) : nullptr;
    char* to = room != nullptr ? room : buffer;
    char* p = put_segments(w, to, base, tokens + done, batch, shifts, source);
    done += batch;
    if (done == count && ends_line) {
      p = end_map_line(w, p);
      ends_line = false;
    }
    const std::size_t n = static_cast<std::size_t>(p - to);
    assert(n <= BATCH_ROOM);
    if (w.text != nullptr)
      w.text->append(to, n);
    else if (room != nullptr)
      commit_output(*w.out, n);
    else
      write_output(*w.out, to, n);
  }
}

const column_shift NO_SHIFTS[1] = {{NO_SHIFT, 0}};

}  // namespace

// Made as the program is built: no order of initialisation to mind.
extern const near_tail_table NEAR_TAILS = make_near_tails();

void map_tokens(vlq_writer& w, int64_t base, const token_origin* tokens, int count,
                const column_shift* shifts, int64_t source, bool ends_line) {
  shift_walk walk{shifts, 0};
  // A line's tokens, as nearly always, in one batch with room in the
  // block for the longest: written there and then, with no test of room
  // a segment.
  if (__builtin_expect(w.text == nullptr && count <= SEGMENT_BATCH, 1)) {
    output_buffer& out = *w.out;
    const std::size_t room = static_cast<std::size_t>(count) * LONGEST_SEGMENT + 1;
    if (__builtin_expect(OUTPUT_BLOCK - out.used >= room, 1)) {
      char* to = out.block + out.used;
      char* p = put_segments(w, to, base, tokens, count, walk, source);
      if (ends_line) p = end_map_line(w, p);
      const std::size_t n = static_cast<std::size_t>(p - to);
      // The room reserved is the room written: too little would write
      // past the block.
      assert(n <= room);
      out.used += n;
      return;
    }
  }
  map_tokens_aside(w, base, tokens, count, walk, source, ends_line);
}

void map_tokens(vlq_writer& w, int64_t base, const token_origin* tokens, int count,
                int64_t source, bool ends_line) {
  map_tokens(w, base, tokens, count, NO_SHIFTS, source, ends_line);
}

void map_unmapped(vlq_writer& w, int64_t column) {
  char buffer[SEGMENT_ROOM];
  char* bytes = begin_bytes(w, buffer);
  int n = begin_segment(w, bytes, column);
  end_bytes(w, buffer, bytes, n);
}

void map_next_line(vlq_writer& w) {
  char buffer[SEGMENT_ROOM];
  char* bytes = begin_bytes(w, buffer);
  bytes[0] = ';';
  end_bytes(w, buffer, bytes, 1);
  w.line_has_segment = false;
  w.column = 0;
}

}  // namespace pakto
