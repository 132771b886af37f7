// The line filler: collects separators and token text into the open line,
// keeps its width up to date, and prints finished lines.
#include <algorithm>
#include <cstring>

#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

int16_t pad_from_right = 0;

namespace {

// The open line: its bytes, and its separators as a list of positions with
// their spacing codes; every other position holds token text. Justifying
// and printing visit only the separators. Printing copies short runs 16
// bytes at a time, so the line has room for that much behind its end.
constexpr int COPY_SLACK = 16;
char line_buf[LINE_CAPACITY + COPY_SLACK];
int line_len = 0;
int line_col = 0;     // display width of the open line
int separators[LINE_CAPACITY];
int16_t separator_codes[LINE_CAPACITY];
int separator_count = 0;

// Where the first and the latest tab of the open line stand. Only comments
// and string literals hold tabs, so the common path never looks for them:
// a line without tabs measures one column a byte, and a break needs no
// measuring then.
constexpr int NO_TAB = LINE_CAPACITY;
int first_tab = NO_TAB;
int last_tab = -1;

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The blanks a separator prints; its code is never negative.
int blanks_of(int16_t code) {
  return static_cast<int>(static_cast<unsigned>(code) / 10u);
}

void reset_line() {
  line_len = 0;
  line_col = 0;
  separator_count = 0;
  first_tab = NO_TAB;
  last_tab = -1;
}

// Copies a run that is usually short in a fixed number of bytes; both ends
// have room for that many.
void copy_run(char* to, const char* from, int len) {
  if (len <= COPY_SLACK)
    std::memcpy(to, from, COPY_SLACK);
  else
    std::memcpy(to, from, static_cast<std::size_t>(len));
}

void fill_blanks(char* to, int count) {
  if (count <= 8)
    std::memset(to, ' ', 8);
  else
    std::memset(to, ' ', static_cast<std::size_t>(count));
}

template <typename blanks_rule>
void print_runs_slowly(int n, int count, blanks_rule& blanks) {
  int from = 0;
  for (int k = 0; k < count; ++k) {
    int at = separators[k];
    write_output(line_buf + from, static_cast<std::size_t>(at - from));
    write_blanks(blanks(separator_codes[k]));
    from = at + 1;
  }
  write_output(line_buf + from, static_cast<std::size_t>(n - from));
  write_newline();
}

// Prints the first n positions of the open line, holding `count`
// separators and `width` columns wide: text as itself, each separator as
// the blanks the rule gives its code, asked from left to right; then a
// newline. The line goes straight into the output block: it prints at most
// n + width bytes, since every blank is a column.
template <typename blanks_rule>
void print_runs(int n, int count, int width, blanks_rule blanks) {
  std::size_t size = static_cast<std::size_t>(n + width + 1);
  char* out = reserve_output(size + COPY_SLACK + 8);
  if (out == nullptr) {
    print_runs_slowly(n, count, blanks);
    return;
  }
  char* p = out;
  const char* from = line_buf;
  for (int k = 0; k < count; ++k) {
    const char* at = line_buf + separators[k];
    copy_run(p, from, static_cast<int>(at - from));
    p += at - from;
    int taken = blanks(separator_codes[k]);
    fill_blanks(p, taken);
    p += taken;
    from = at + 1;
  }
  const char* end = line_buf + n;
  copy_run(p, from, static_cast<int>(end - from));
  p += end - from;
  *p++ = '\n';
  commit_output(static_cast<std::size_t>(p - out));
}

// A separator as code / 10 blanks.
void print_line(int n, int count, int width) {
  print_runs(n, count, width, [](int16_t code) { return blanks_of(code); });
}

// The separators as the justification gives them, their codes untouched.
void print_justified_line(int n, int count, int width,
                          const plain_justification& plan) {
  int met = 0;
  print_runs(n, count, width,
             [&](int16_t code) { return justified_blanks(plan, code, met); });
}

// Prints the first n positions, holding `count` separators and `width`
// columns wide, as a broken line: trimmed, justified when narrower than the
// limit, and printed in the direction's turn.
void output_broken_line(int n, int count, int width) {
  if (n > 0 && is_white(line_buf[n - 1])) {
    while (n > 0 && is_white(line_buf[n - 1])) --n;
    while (count > 0 && separators[count - 1] >= n) --count;
    width = measure(line_buf, n, separators, separator_codes, count);
  }
  int direction = pad_from_right;
  pad_from_right = static_cast<int16_t>(1 - pad_from_right);
  if (width >= right_limit || count == 0) {
    print_line(n, count, width);
    return;
  }
  // Blanks move tabs only behind the first separator: a line whose tabs
  // all stand before it widens one column a blank, as one without tabs.
  bool has_tabs = first_tab < n && last_tab > separators[0];
  if (!has_tabs) {
    // The common case: justified as the line is printed.
    plain_justification plan;
    if (plan_plain_justification(separator_codes, count, width, right_limit,
                                 direction, plan) >= 0) {
      print_justified_line(n, count, width, plan);
      return;
    }
  }
  justify_separators_known_tabs(line_buf, n, separators, separator_codes,
                                count, has_tabs, width, right_limit, direction);
  print_line(n, count, width);
}

// Moves the `rest` bytes from `from` on to the start of the line. The rest
// is usually one short token, moved in a fixed number of bytes: the line
// has room for that many behind its end, and the bytes are all read before
// any is written.
void move_rest_to_front(int from, int rest) {
  if (rest <= COPY_SLACK)
    std::memmove(line_buf, line_buf + from, COPY_SLACK);
  else
    std::memmove(line_buf, line_buf + from, static_cast<std::size_t>(rest));
}

// Prints the line up to its latest separator as a broken line and keeps the
// rest open; a rest that is itself too wide is printed whole. Kept out of
// line: it runs once an output line, put_separator once a token.
__attribute__((noinline)) void break_line() {
  while (line_col >= right_limit) {
    int rest_start = line_len;
    if (separator_count > 0) {
      int at = separators[separator_count - 1];
      rest_start = at + 1;
      // The rest holds no separator; without a tab it is one column a byte.
      int before = last_tab > at
                       ? measure(line_buf, at, separators, separator_codes,
                                 separator_count - 1)
                       : line_col - blanks_of(separator_codes[separator_count - 1]) -
                             (line_len - rest_start);
      output_broken_line(at, separator_count - 1, before);
    } else {
      output_broken_line(line_len, separator_count, line_col);
    }
    int rest = line_len - rest_start;
    move_rest_to_front(rest_start, rest);
    line_len = rest;
    separator_count = 0;
    if (last_tab < rest_start) {
      first_tab = NO_TAB;
      last_tab = -1;
      line_col = rest;
      continue;
    }
    // Tab stops count from the new first column.
    last_tab -= rest_start;
    first_tab = 0;
    while (line_buf[first_tab] != '\t') ++first_tab;
    line_col = measure(line_buf, rest, nullptr, nullptr, 0);
  }
}

void put_separator(int16_t code) {
  if (line_col > right_limit) break_line();
  if (line_len <= 0) return;  // no separator at the start of a line
  line_buf[line_len] = ' ';
  separators[separator_count] = line_len;
  separator_codes[separator_count++] = code;
  ++line_len;
  line_col += blanks_of(code);
}

// A newline in token text prints the open line, even an empty one.
void put_newline() {
  if (line_col >= right_limit) put_separator(SP_END);
  print_line(line_len, separator_count, line_col);
  reset_line();
}

// Appends text without newlines; a tab moves to the next tab stop.
void append_text(const char* text, int len) {
  std::memcpy(line_buf + line_len, text, static_cast<std::size_t>(len));
  const char* tab =
      static_cast<const char*>(std::memchr(text, '\t', static_cast<std::size_t>(len)));
  if (tab == nullptr) {
    line_len += len;
    line_col += len;
    return;
  }
  first_tab = std::min(first_tab, line_len + static_cast<int>(tab - text));
  // From tab to tab: the bytes between are one column each.
  const char* end = text + len;
  do {
    int run = static_cast<int>(tab - text);
    line_col = ((line_col + run) / tab_stop + 1) * tab_stop;
    line_len += run;
    last_tab = line_len++;
    text = tab + 1;
    tab = static_cast<const char*>(
        std::memchr(text, '\t', static_cast<std::size_t>(end - text)));
  } while (tab != nullptr);
  line_len += static_cast<int>(end - text);
  line_col += static_cast<int>(end - text);
}

void put_text(const char* text, int len) {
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

// A token never splits: one that would not fit ends the line first.
void make_room(int len) {
  if (line_len + len > LINE_CAPACITY) end_line();
}

}  // namespace

void emit(const char* text, int len, int16_t code) {
  if (code < 0) {
    emit_text(text, len);
    return;
  }
  for (int i = 0; i < len; ++i) emit_separator(code);
}

void emit_separator(int16_t code) {
  make_room(1);
  put_separator(code);
}

void emit_text(const char* text, int len) {
  make_room(len);
  put_text(text, len);
}

void emit_plain_text(const char* text, int len) {
  make_room(len);
  copy_run(line_buf + line_len, text, len);
  line_len += len;
  line_col += len;
}

void end_line() {
  put_separator(SP_END);
  if (line_len > 0 && is_white(line_buf[line_len - 1])) {
    --line_len;
    if (separator_count > 0 && separators[separator_count - 1] == line_len)
      --separator_count;
  }
  if (line_len > 0) print_line(line_len, separator_count, line_col);
  reset_line();
}

void reset_layout() {
  reset_line();
  pad_from_right = 0;
}

}  // namespace pakto
