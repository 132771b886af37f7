#include <algorithm>

#include "layout/layout.h"

namespace pakto {

namespace {

// The width after `columns` more columns at `width`, both from 0 to WIDE_LINE.
int widen_by(int width, int columns) {
  return columns < WIDE_LINE - width ? width + columns : WIDE_LINE;
}

// The width after `len` bytes of text that begin at column `width`. The
// bytes between two tabs add their columns untested: a tab saturates the
// width again, and so does the end, so a width passes WIDE_LINE by less
// than `len` on the way.
int advance_text(const char* text, int len, int width, int tab_stop) {
  for (int i = 0; i < len; ++i)
    width = text[i] == '\t' ? width_after_tab(width, tab_stop) : width + 1;
  return std::min(width, WIDE_LINE);
}

}  // namespace

int measure(const line_view& line, int tab_stop) {
  int width = 0;
  int from = 0;  // the text run since the last separator
  for (int k = 0; k < line.count; ++k) {
    width = advance_text(line.bytes + from, line.separators[k] - from, width, tab_stop);
    width = widen_by(width, line.codes[k] / 10);
    from = line.separators[k] + held_blanks(line.codes[k]);
  }
  return advance_text(line.bytes + from, line.len - from, width, tab_stop);
}

}  // namespace pakto
