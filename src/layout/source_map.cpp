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

// A field's digit when it takes one: the sign in the lowest bit, so that
// the value is one digit when this is below 32.
inline uint64_t signed_digits(int64_t value) {
  return value < 0 ? (static_cast<uint64_t>(-value) << 1) | 1 : static_cast<uint64_t>(value) << 1;
}

// The segments of tokens[0, count), count at most SEGMENT_BATCH, at `to`;
// returns the end. The writer's fields are kept in registers meanwhile.
// Most segments are four fields of one digit each (a token a few columns
// on, on the same line or the next): those are told by one test and
// written by five stores.
char* put_segments(vlq_writer& w, char* to, int64_t base, const token_origin* tokens,
                   int count, int64_t source) {
  char* p = to;
  bool has_segment = w.line_has_segment;
  int64_t column = w.column;
  int64_t last_source = w.source, line = w.source_line, source_column = w.source_column;
  for (int i = 0; i < count; ++i) {
    const token_origin& t = tokens[i];
    *p = ',';
    p += has_segment;
    has_segment = true;
    const int64_t at = base + t.position;
    const int64_t from_line = static_cast<int64_t>(t.line) - 1;
    const int64_t f0 = at - column, f1 = source - last_source, f2 = from_line - line,
                  f3 = static_cast<int64_t>(t.column) - source_column;
    const uint64_t d0 = signed_digits(f0), d1 = signed_digits(f1), d2 = signed_digits(f2),
                   d3 = signed_digits(f3);
    column = at;
    if (__builtin_expect((d0 | d1 | d2 | d3) < 32 && t.line != 0, 1)) {
      p[0] = BASE64[d0];
      p[1] = BASE64[d1];
      p[2] = BASE64[d2];
      p[3] = BASE64[d3];
      p += 4;
    } else {
      p = put_field(p, f0);
      // A token from nowhere (line 0) has its column alone.
      if (t.line == 0) continue;
      p = put_field(p, f1);
      p = put_field(p, f2);
      p = put_field(p, f3);
    }
    last_source = source;
    line = from_line;
    source_column = t.column;
  }
  w.line_has_segment = has_segment;
  w.column = column;
  w.source = last_source;
  w.source_line = line;
  w.source_column = source_column;
  return p;
}

}  // namespace

void map_tokens(vlq_writer& w, int64_t base, const token_origin* tokens, int count,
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
