#include "layout/source_map.h"

#include <algorithm>
#include <cstring>

namespace pakto {

namespace {

const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

// The common segments, made once: a token 0 to 15 columns behind the one
// before on the output line, from the same input, on the same input line
// or the next, and -15 to 15 columns from the one before on the input side
// (nearly every segment of a map: the tokens of a line come out as close
// together as they went in). Each field is one digit, and the segment its
// four, written by one store.
constexpr int NEAR_COLUMNS = 16, NEAR_LINES = 2, NEAR_SOURCE_COLUMNS = 31;
constexpr int NEAREST_SOURCE_COLUMN = -15;
struct near_segments {
  // Rows of 32, one past the last unused, so that an entry is found by
  // shifts alone.
  char text[NEAR_LINES][NEAR_COLUMNS][NEAR_SOURCE_COLUMNS + 1][4];
  near_segments() {
    for (int line = 0; line < NEAR_LINES; ++line)
      for (int column = 0; column < NEAR_COLUMNS; ++column)
        for (int from = 0; from < NEAR_SOURCE_COLUMNS; ++from) {
          char digits[4 * 14];
          put_field(put_field(put_field(put_field(digits, column), 0), line),
                    from + NEAREST_SOURCE_COLUMN);
          std::memcpy(text[line][column][from], digits, 4);
        }
  }
};
const near_segments NEAR_SEGMENTS;

// The fields a segment is written against: those of the segment before.
struct segment_fields {
  int64_t column, source, line, source_column;
};

// One token's segment at `to`, its column `at`; returns the end.
__attribute__((always_inline)) inline char* put_segment(char* to, int64_t at,
                                                        const token_origin& t, int64_t source,
                                                        segment_fields& last) {
  const int64_t from_line = static_cast<int64_t>(t.line) - 1;
  const int64_t f0 = at - last.column, f1 = source - last.source, f2 = from_line - last.line,
                f3 = static_cast<int64_t>(t.column) - last.source_column;
  last.column = at;
  // A token from nowhere (line 0) is never near: the lines before are 0 on.
  const uint64_t near_column = static_cast<uint64_t>(f0), near_line = static_cast<uint64_t>(f2),
                 near_from = static_cast<uint64_t>(f3 - NEAREST_SOURCE_COLUMN);
  if (__builtin_expect((near_column < NEAR_COLUMNS) & (near_line < NEAR_LINES) &
                           (near_from < NEAR_SOURCE_COLUMNS) & (f1 == 0),
                       1)) {
    std::memcpy(to, NEAR_SEGMENTS.text[near_line][near_column][near_from], 4);
    to += 4;
  } else {
    to = put_field(to, f0);
    // A token from nowhere has its column alone.
    if (t.line == 0) return to;
    to = put_field(to, f1);
    to = put_field(to, f2);
    to = put_field(to, f3);
  }
  last.source = source;
  last.line = from_line;
  last.source_column = t.column;
  return to;
}

// The segments of tokens[0, count), count at most SEGMENT_BATCH, at `to`;
// returns the end. The writer's fields are kept in registers meanwhile,
// and only the line's first segment goes without a "," before it.
char* put_segments(vlq_writer& w, char* to, int64_t base, const token_origin* tokens,
                   int count, int64_t source) {
  if (count == 0) return to;
  char* p = to;
  segment_fields last{w.column, w.source, w.source_line, w.source_column};
  int i = 0;
  if (!w.line_has_segment) {
    p = put_segment(p, base + tokens[0].position, tokens[0], source, last);
    i = 1;
  }
  for (; i < count; ++i) {
    *p++ = ',';
    p = put_segment(p, base + tokens[i].position, tokens[i], source, last);
  }
  w.line_has_segment = true;
  w.column = last.column;
  w.source = last.source;
  w.source_line = last.line;
  w.source_column = last.source_column;
  return p;
}

}  // namespace

namespace {

// The batches of map_tokens that do not go straight into the map's block:
// a writer to a string, or a block too full for them.
__attribute__((noinline)) void map_tokens_aside(vlq_writer& w, int64_t base,
                                                const token_origin* tokens, int count,
                                                int64_t source, bool ends_line) {
  for (int done = 0; done < count || ends_line;) {
    const int batch = std::min(count - done, SEGMENT_BATCH);
    char buffer[BATCH_ROOM];
    char* room = w.text == nullptr ? reserve_output(*w.out, BATCH_ROOM) : nullptr;
    char* to = room != nullptr ? room : buffer;
    char* p = put_segments(w, to, base, tokens + done, batch, source);
    done += batch;
    if (done == count && ends_line) {
      *p++ = ';';
      w.line_has_segment = false;
      w.column = 0;
      ends_line = false;
    }
    const std::size_t n = static_cast<std::size_t>(p - to);
    if (w.text != nullptr)
      w.text->append(to, n);
    else if (room != nullptr)
      commit_output(*w.out, n);
    else
      write_output(*w.out, to, n);
  }
}

}  // namespace

void map_tokens(vlq_writer& w, int64_t base, const token_origin* tokens, int count,
                int64_t source, bool ends_line) {
  // A line's tokens, as nearly always, in one batch with room in the
  // block for the longest: written there and then.
  if (__builtin_expect(w.text == nullptr && count <= SEGMENT_BATCH, 1)) {
    output_buffer& out = *w.out;
    if (__builtin_expect(OUTPUT_BLOCK - out.used >= BATCH_ROOM, 1)) {
      char* to = out.block + out.used;
      char* p = put_segments(w, to, base, tokens, count, source);
      if (ends_line) {
        *p++ = ';';
        w.line_has_segment = false;
        w.column = 0;
      }
      out.used += static_cast<std::size_t>(p - to);
      return;
    }
  }
  map_tokens_aside(w, base, tokens, count, source, ends_line);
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
