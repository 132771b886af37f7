// The line filler: collects separators and token text into the open line,
// keeps its width up to date, and prints finished lines.
#include <algorithm>
#include <cstring>

#include "layout/layout.h"

namespace pakto {

namespace {

constexpr int NO_TAB = LINE_CAPACITY;

// The blanks a separator prints; its code is never negative.
int blanks_of(int16_t code) {
  return static_cast<int>(static_cast<unsigned>(code) / 10u);
}

void reset_line(layout& lay) {
  lay.streamed = false;
  lay.line_len = 0;
  lay.line_col = 0;
  lay.separator_count = 0;
  lay.first_tab = NO_TAB;
  lay.last_tab = -1;
}

// The first n positions of the open line, holding `count` separators.
line_view open_line(layout& lay, int n, int count) {
  return {lay.line_buf, n, lay.separators, lay.separator_codes, count};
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

// The same as print_runs, for a line too wide for the output block: one
// whose tabs make it that wide, or the rest of a line written out as it
// grew. A line with a separator in it is never wider than the right limit
// allows, so in practice this prints text alone.
template <typename blanks_rule>
void print_runs_slowly(layout& lay, int n, int count, blanks_rule& blanks) {
  static const char sixteen_blanks[] = "                ";
  int from = 0;
  for (int k = 0; k < count; ++k) {
    int at = lay.separators[k];
    write_output(lay.out, lay.line_buf + from, static_cast<std::size_t>(at - from));
    for (int left = blanks(lay.separator_codes[k]); left > 0; left -= 16)
      write_output(lay.out, sixteen_blanks, static_cast<std::size_t>(std::min(left, 16)));
    from = at + 1;
  }
  write_output(lay.out, lay.line_buf + from, static_cast<std::size_t>(n - from));
  write_newline(lay.out);
}

// Prints the first n positions of the open line, holding `count`
// separators and `width` columns wide: text as itself, each separator as
// the blanks the rule gives its code, asked from left to right; then a
// newline. The line goes straight into the output block: it prints at most
// n + width bytes, since every blank is a column (a saturated width is still
// far more than the blanks a line can hold). The sum is taken in size_t, so
// that no width makes it wrap.
template <typename blanks_rule>
void print_runs(layout& lay, int n, int count, int width, blanks_rule blanks) {
  std::size_t size = static_cast<std::size_t>(n) + static_cast<std::size_t>(width) + 1;
  char* out = reserve_output(lay.out, size + COPY_SLACK + 8);
  if (out == nullptr) {
    print_runs_slowly(lay, n, count, blanks);
    return;
  }
  char* p = out;
  const char* from = lay.line_buf;
  for (int k = 0; k < count; ++k) {
    const char* at = lay.line_buf + lay.separators[k];
    copy_run(p, from, static_cast<int>(at - from));
    p += at - from;
    int taken = blanks(lay.separator_codes[k]);
    fill_blanks(p, taken);
    p += taken;
    from = at + 1;
  }
  const char* end = lay.line_buf + n;
  copy_run(p, from, static_cast<int>(end - from));
  p += end - from;
  *p++ = '\n';
  commit_output(lay.out, static_cast<std::size_t>(p - out));
}

// A separator as code / 10 blanks.
void print_line(layout& lay, int n, int count, int width) {
  print_runs(lay, n, count, width, [](int16_t code) { return blanks_of(code); });
}

// The separators as the justification gives them, their codes untouched.
void print_justified_line(layout& lay, int n, int count, int width,
                          const plain_justification& plan) {
  int met = 0;
  print_runs(lay, n, count, width,
             [&](int16_t code) { return justified_blanks(plan, code, met); });
}

// Takes off the separators that end the first n positions, `count` of them
// separators and `width` columns wide: a printed line never ends in blanks
// of the layout's own. Token text is never trimmed, white space at its end
// included, since it passes byte for byte: a comment line printed whole
// keeps the blanks and tabs it ends in.
void drop_trailing_separators(const layout& lay, int& n, int& count, int& width) {
  while (count > 0 && lay.separators[count - 1] == n - 1) {
    --count;
    --n;
    width -= blanks_of(lay.separator_codes[count]);  // no tab stands behind it
  }
}

// Prints the first n positions, holding `count` separators and `width`
// columns wide, as a broken line: trimmed, justified when narrower than the
// limit, and printed in the direction's turn.
void output_broken_line(layout& lay, int n, int count, int width) {
  drop_trailing_separators(lay, n, count, width);
  bool from_right = lay.pad_from_right;
  lay.pad_from_right = !lay.pad_from_right;
  const int limit = lay.options.right_limit;
  if (width >= limit || count == 0) {
    print_line(lay, n, count, width);
    return;
  }
  // Blanks move tabs only behind the first separator: a line whose tabs
  // all stand before it widens one column a blank, and is justified as it
  // is printed.
  if (!(lay.first_tab < n && lay.last_tab > lay.separators[0])) {
    plain_justification plan;
    plan_plain_justification(lay.separator_codes, count, width, limit, from_right,
                             plan);
    print_justified_line(lay, n, count, width, plan);
    return;
  }
  justify_passes(open_line(lay, n, count), width, limit, lay.options.tab_stop,
                 from_right, lay.tabs);
  print_line(lay, n, count, width);
}

// Moves the `rest` bytes from `from` on to the start of the line. The rest
// is usually one short token, moved in a fixed number of bytes: the line
// has room for that many behind its end, and the bytes are all read before
// any is written.
void move_rest_to_front(layout& lay, int from, int rest) {
  if (rest <= COPY_SLACK)
    std::memmove(lay.line_buf, lay.line_buf + from, COPY_SLACK);
  else
    std::memmove(lay.line_buf, lay.line_buf + from, static_cast<std::size_t>(rest));
}

// Prints the line up to its latest separator as a broken line and keeps the
// rest open; a line without separators is printed whole.
void break_once(layout& lay) {
  const int tab_stop = lay.options.tab_stop;
  int rest_start = lay.line_len;
  if (lay.separator_count > 0) {
    int at = lay.separators[lay.separator_count - 1];
    rest_start = at + 1;
    // The rest holds no separator; without a tab it is one column a byte.
    int before = lay.last_tab > at
                     ? measure(open_line(lay, at, lay.separator_count - 1), tab_stop)
                     : lay.line_col -
                           blanks_of(lay.separator_codes[lay.separator_count - 1]) -
                           (lay.line_len - rest_start);
    output_broken_line(lay, at, lay.separator_count - 1, before);
  } else {
    output_broken_line(lay, lay.line_len, lay.separator_count, lay.line_col);
    lay.streamed = false;
  }
  int rest = lay.line_len - rest_start;
  move_rest_to_front(lay, rest_start, rest);
  lay.line_len = rest;
  lay.separator_count = 0;
  if (lay.last_tab < rest_start) {
    lay.first_tab = NO_TAB;
    lay.last_tab = -1;
    lay.line_col = rest;
    return;
  }
  // Tab stops count from the new first column.
  lay.last_tab -= rest_start;
  lay.first_tab = 0;
  while (lay.line_buf[lay.first_tab] != '\t') ++lay.first_tab;
  lay.line_col = measure(open_line(lay, rest, 0), tab_stop);
}

// Breaks the line until what is left is narrower than the limit: the rest
// behind the latest separator holds no separator, so a rest that is itself
// too wide is printed whole. Kept out of line: it runs once an output line,
// put_separator once a token.
__attribute__((noinline)) void break_line(layout& lay) {
  while (lay.line_col >= lay.options.right_limit) break_once(lay);
}

// Writes out the open line, which holds no separator, whole: token text is
// never trimmed, so nothing at its end need be held back. The line stays
// open and as wide as it was, its width saturated: this is where a line of
// glued tokens can grow without bound.
void write_out_open_text(layout& lay) {
  write_output(lay.out, lay.line_buf, static_cast<std::size_t>(lay.line_len));
  lay.line_len = 0;
  lay.line_col = std::min(lay.line_col, WIDE_LINE);
  lay.first_tab = NO_TAB;
  lay.last_tab = -1;
  lay.streamed = true;
}

// Makes room for a token of len bytes, which never splits. A token that
// does not fit finds the line far wider than any right limit: every
// separator stands before a token, so over half of the line is text, over
// 1500 columns. Whatever follows, the next separator, newline or end of the
// line then breaks it at its latest separator and prints the rest, which
// holds no separator, whole and unjustified. So the line is broken there
// now, and a rest that still leaves no room is written out as it grows:
// the output is that of a line without bounds, in bounded memory. Kept out
// of line: it runs once in thousands of tokens, and inlined it would crowd
// the formatting loop that calls make_room once a token.
__attribute__((noinline)) void make_room_slowly(layout& lay, int len) {
  if (lay.separator_count > 0) break_once(lay);
  if (lay.line_len + len > LINE_CAPACITY) write_out_open_text(lay);
}

void make_room(layout& lay, int len) {
  if (lay.line_len + len > LINE_CAPACITY) make_room_slowly(lay, len);
}

void put_separator(layout& lay, int16_t code) {
  if (lay.line_col > lay.options.right_limit) break_line(lay);
  if (lay.line_len <= 0) return;  // no separator at the start of a line
  lay.line_buf[lay.line_len] = ' ';
  lay.separators[lay.separator_count] = lay.line_len;
  lay.separator_codes[lay.separator_count++] = code;
  ++lay.line_len;
  lay.line_col += blanks_of(code);
}

// A newline in token text prints the open line, even an empty one. A line
// too wide is broken first; when the break has printed all of it, the
// newline adds no empty line of its own: it ends the line the break printed.
void put_newline(layout& lay) {
  if (lay.line_col >= lay.options.right_limit) {
    const bool breaks = lay.line_col > lay.options.right_limit;
    put_separator(lay, SP_END);
    if (breaks && lay.line_len == 0) {
      reset_line(lay);
      return;
    }
  }
  print_line(lay, lay.line_len, lay.separator_count, lay.line_col);
  reset_line(lay);
}

// Appends text without newlines; a tab moves to the next tab stop.
void append_text(layout& lay, const char* text, int len) {
  std::memcpy(lay.line_buf + lay.line_len, text, static_cast<std::size_t>(len));
  const char* tab =
      static_cast<const char*>(std::memchr(text, '\t', static_cast<std::size_t>(len)));
  if (tab == nullptr) {
    lay.line_len += len;
    lay.line_col += len;
    return;
  }
  const int tab_stop = lay.options.tab_stop;
  lay.first_tab = std::min(lay.first_tab, lay.line_len + static_cast<int>(tab - text));
  // From tab to tab: the bytes between are one column each. Tabs often
  // stand side by side (indentation), and the next one is then not searched.
  const char* end = text + len;
  do {
    int run = static_cast<int>(tab - text);
    lay.line_col = width_after_tab(lay.line_col + run, tab_stop);
    lay.line_len += run;
    lay.last_tab = lay.line_len++;
    text = tab + 1;
    tab = text < end && *text == '\t'
              ? text
              : static_cast<const char*>(
                    std::memchr(text, '\t', static_cast<std::size_t>(end - text)));
  } while (tab != nullptr);
  lay.line_len += static_cast<int>(end - text);
  lay.line_col += static_cast<int>(end - text);
}

void put_text(layout& lay, const char* text, int len) {
  while (len > 0) {
    const char* newline =
        static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(len)));
    if (newline == nullptr) {
      append_text(lay, text, len);
      return;
    }
    int run = static_cast<int>(newline - text);
    append_text(lay, text, run);
    put_newline(lay);
    text += run + 1;
    len -= run + 1;
  }
}

}  // namespace

void emit_separator(layout& lay, int16_t code) {
  make_room(lay, 1);
  put_separator(lay, code);
}

void emit_text(layout& lay, const char* text, int len) {
  make_room(lay, len);
  put_text(lay, text, len);
}

void emit_plain_text(layout& lay, const char* text, int len) {
  make_room(lay, len);
  copy_run(lay.line_buf + lay.line_len, text, len);
  lay.line_len += len;
  lay.line_col += len;
}

void abandon_line(layout& lay) {
  if (lay.streamed) write_newline(lay.out);
  reset_line(lay);
}

void restart_layout(layout& lay, int fd) {
  reset_line(lay);
  lay.pad_from_right = false;
  restart_output(lay.out, fd);
}

void end_line(layout& lay) {
  put_separator(lay, SP_END);
  drop_trailing_separators(lay, lay.line_len, lay.separator_count, lay.line_col);
  if (lay.line_len > 0) print_line(lay, lay.line_len, lay.separator_count, lay.line_col);
  reset_line(lay);
}

}  // namespace pakto
