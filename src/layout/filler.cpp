// The line filler: collects separators and token text into the open line,
// keeps its width up to date, and prints finished lines.
#include <algorithm>
#include <cstring>

#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

int16_t pad_from_right = 0;

namespace {

char line_buf[LINE_CAPACITY];
int16_t line_slack[LINE_CAPACITY];
int line_len = 0;
int line_col = 0;    // display width of the open line
int last_break = -1; // latest separator; 0 or -1: the line holds none

// Working copy of a broken line, widened by justify.
char out_buf[LINE_CAPACITY];
int16_t out_slack[LINE_CAPACITY];

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void reset_line() {
  line_len = 0;
  line_col = 0;
  last_break = -1;
}

void print_line(const char* bytes, const int16_t* codes, int n) {
  int i = 0;
  while (i < n) {
    if (codes[i] >= 0) {
      write_blanks(codes[i] / 10);
      ++i;
      continue;
    }
    int start = i;
    while (i < n && codes[i] < 0) ++i;
    write_output(bytes + start, static_cast<std::size_t>(i - start));
  }
  write_newline();
}

void output_broken_line(const char* bytes, const int16_t* codes, int n,
                        int limit) {
  while (n > 0 && is_white(bytes[n - 1])) --n;
  std::copy(bytes, bytes + n, out_buf);
  std::copy(codes, codes + n, out_slack);
  if (line_width(out_buf, out_slack, n) < limit)
    justify(out_buf, out_slack, n, limit, pad_from_right);
  pad_from_right = 1 - pad_from_right;
  print_line(out_buf, out_slack, n);
}

// Prints the line up to its latest separator as a broken line and keeps the
// rest open; a rest that is itself too wide is printed whole.
void break_line() {
  while (line_col >= right_limit) {
    int broken = last_break > 0 ? last_break : line_len;
    int rest_start = last_break > 0 ? last_break + 1 : line_len;
    output_broken_line(line_buf, line_slack, broken, right_limit);
    int rest = line_len - rest_start;
    std::memmove(line_buf, line_buf + rest_start, static_cast<std::size_t>(rest));
    std::memmove(line_slack, line_slack + rest_start,
                 static_cast<std::size_t>(rest) * sizeof line_slack[0]);
    line_len = rest;
    line_col = line_width(line_buf, line_slack, line_len);  // tabs move
    last_break = 0;
  }
}

void put_separator(int16_t code) {
  if (line_col > right_limit) break_line();
  last_break = line_len;
  if (line_len <= 0) return;  // no separator at the start of a line
  line_buf[line_len] = ' ';
  line_slack[line_len] = code;
  ++line_len;
  line_col += code / 10;
}

// A newline in token text prints the open line, even an empty one.
void put_newline() {
  if (line_col >= right_limit) put_separator(SP_END);
  print_line(line_buf, line_slack, line_len);
  reset_line();
}

void append_text(const char* text, int n) {
  std::memcpy(line_buf + line_len, text, static_cast<std::size_t>(n));
  std::fill(line_slack + line_len, line_slack + line_len + n, SP_TEXT);
  if (std::memchr(text, '\t', static_cast<std::size_t>(n)) == nullptr) {
    line_len += n;
    line_col += n;
    return;
  }
  for (int end = line_len + n; line_len < end;)
    line_col = advance_col(line_buf, line_slack, ++line_len, line_col);
}

}  // namespace

void emit(const char* text, int len, int16_t code) {
  if (line_len + len > LINE_CAPACITY) end_line();
  if (code >= 0) {
    for (int i = 0; i < len; ++i) put_separator(code);
    return;
  }
  while (len > 0) {
    const void* newline = std::memchr(text, '\n', static_cast<std::size_t>(len));
    int run = newline ? static_cast<int>(static_cast<const char*>(newline) - text)
                      : len;
    append_text(text, run);
    if (newline == nullptr) return;
    put_newline();
    text += run + 1;
    len -= run + 1;
  }
}

void end_line() {
  put_separator(SP_END);
  if (line_len > 0 && is_white(line_buf[line_len - 1])) --line_len;
  if (line_len > 0) print_line(line_buf, line_slack, line_len);
  reset_line();
}

void reset_layout() {
  reset_line();
  pad_from_right = 0;
}

}  // namespace pakto
