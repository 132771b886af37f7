#include "layout/source_map.h"

namespace pakto {

namespace {

const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void put_bytes(vlq_writer& w, const char* bytes, std::size_t n) {
  if (w.text != nullptr)
    w.text->append(bytes, n);
  else
    write_output(*w.out, bytes, n);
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

int put_vlq(char* to, int64_t value) {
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

void map_segment(vlq_writer& w, int64_t column, int64_t source, int64_t line, int64_t col) {
  char bytes[64];
  int n = begin_segment(w, bytes, column);
  n += put_vlq(bytes + n, source - w.source);
  n += put_vlq(bytes + n, line - w.source_line);
  n += put_vlq(bytes + n, col - w.source_column);
  w.source = source;
  w.source_line = line;
  w.source_column = col;
  put_bytes(w, bytes, static_cast<std::size_t>(n));
}

void map_unmapped(vlq_writer& w, int64_t column) {
  char bytes[16];
  int n = begin_segment(w, bytes, column);
  put_bytes(w, bytes, static_cast<std::size_t>(n));
}

void map_next_line(vlq_writer& w) {
  put_bytes(w, ";", 1);
  w.line_has_segment = false;
  w.column = 0;
}

}  // namespace pakto
