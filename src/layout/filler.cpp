// The line filler: collects separators and token text into the open line,
// keeps its width up to date, and prints finished lines.
#include <algorithm>
#include <cstring>

#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

int16_t pad_from_right = 0;

namespace {

// The open line. Its codes are kept at separator positions only: every other
// position holds token text, and the separator list says which are which.
char line_buf[LINE_CAPACITY];
int16_t line_slack[LINE_CAPACITY];
int line_len = 0;
int line_col = 0;     // display width of the open line
int last_break = -1;  // latest separator; 0 or -1: the line holds none

// The separators of the open line by position, so that justifying and
// printing visit only them; and what a break needs to know without
// measuring the line again.
int separators[LINE_CAPACITY];
int separator_count = 0;
int break_col = 0;           // width of the line before its latest separator
bool rest_has_tab = false;   // a tab stands behind the latest separator

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void reset_line() {
  line_len = 0;
  line_col = 0;
  last_break = -1;
  separator_count = 0;
  rest_has_tab = false;
}

void print_line(int n, int count) {
  int from = 0;
  for (int k = 0; k < count; ++k) {
    int at = separators[k];
    write_output(line_buf + from, static_cast<std::size_t>(at - from));
    write_blanks(line_slack[at] / 10);
    from = at + 1;
  }
  write_output(line_buf + from, static_cast<std::size_t>(n - from));
  write_newline();
}

// Prints the first n positions, holding `count` separators and `width`
// columns wide, as a broken line: trimmed, justified when narrower than the
// limit, and printed in the direction's turn.
void output_broken_line(int n, int count, int width) {
  if (n > 0 && is_white(line_buf[n - 1])) {
    while (n > 0 && is_white(line_buf[n - 1])) --n;
    while (count > 0 && separators[count - 1] >= n) --count;
    width = measure(line_buf, line_slack, n, separators, count);
  }
  if (width < right_limit && count > 0)
    justify_separators(line_buf, line_slack, n, separators, count, width,
                       right_limit, pad_from_right);
  pad_from_right = static_cast<int16_t>(1 - pad_from_right);
  print_line(n, count);
}

// Prints the line up to its latest separator as a broken line and keeps the
// rest open; a rest that is itself too wide is printed whole.
void break_line() {
  while (line_col >= right_limit) {
    bool at_separator = last_break > 0;
    int rest_start = line_len, rest_width = 0;
    if (at_separator) {
      rest_start = last_break + 1;
      rest_width = line_col - break_col - line_slack[last_break] / 10;
      output_broken_line(last_break, separator_count - 1, break_col);
    } else {
      output_broken_line(line_len, separator_count, line_col);
    }
    int rest = line_len - rest_start;
    std::memmove(line_buf, line_buf + rest_start, static_cast<std::size_t>(rest));
    std::memmove(line_slack, line_slack + rest_start,
                 static_cast<std::size_t>(rest) * sizeof line_slack[0]);
    line_len = rest;
    // Tab stops count from the new first column.
    line_col = rest_has_tab ? measure(line_buf, line_slack, rest, nullptr, 0)
                            : rest_width;
    separator_count = 0;
    last_break = 0;
  }
}

void put_separator(int16_t code) {
  if (line_col > right_limit) break_line();
  last_break = line_len;
  if (line_len <= 0) return;  // no separator at the start of a line
  line_buf[line_len] = ' ';
  line_slack[line_len] = code;
  separators[separator_count++] = line_len;
  break_col = line_col;
  rest_has_tab = false;
  ++line_len;
  line_col += code / 10;
}

// A newline in token text prints the open line, even an empty one.
void put_newline() {
  if (line_col >= right_limit) put_separator(SP_END);
  print_line(line_len, separator_count);
  reset_line();
}

// Appends text without newlines; a tab moves to the next tab stop.
void append_text(const char* text, int len) {
  std::memcpy(line_buf + line_len, text, static_cast<std::size_t>(len));
  if (std::memchr(text, '\t', static_cast<std::size_t>(len)) == nullptr) {
    line_len += len;
    line_col += len;
    return;
  }
  rest_has_tab = true;
  for (int i = 0; i < len; ++i, ++line_len)
    line_col = text[i] == '\t' ? (line_col / tab_stop + 1) * tab_stop : line_col + 1;
}

void put_text(const char* text, int len) {
  if (len <= 16) {
    // Most tokens are short: copy and look for tabs and newlines in one go.
    char* out = line_buf + line_len;
    int i = 0;
    for (; i < len && text[i] != '\n' && text[i] != '\t'; ++i) out[i] = text[i];
    if (i == len) {
      line_len += len;
      line_col += len;
      return;
    }
  }
  while (len > 0) {
    const char* newline =
        static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(len)));
    if (newline == nullptr) {
      append_text(text, len);
      return;
    }
    int run = static_cast<int>(newline - text);
    append_text(text, run);
    put_newline();
    text += run + 1;
    len -= run + 1;
  }
}

}  // namespace

void emit(const char* text, int len, int16_t code) {
  if (line_len + len > LINE_CAPACITY) end_line();
  if (code < 0) {
    put_text(text, len);
    return;
  }
  for (int i = 0; i < len; ++i) put_separator(code);
}

void end_line() {
  put_separator(SP_END);
  if (line_len > 0 && is_white(line_buf[line_len - 1])) {
    --line_len;
    if (separator_count > 0 && separators[separator_count - 1] == line_len)
      --separator_count;
  }
  if (line_len > 0) print_line(line_len, separator_count);
  reset_line();
}

void reset_layout() {
  reset_line();
  pad_from_right = 0;
}

}  // namespace pakto
