#include "layout/layout.h"

namespace pakto {

namespace {

// The width after `len` bytes of text that begin at column `width`.
int advance_text(const char* text, int len, int width, int tab_stop) {
  for (int i = 0; i < len; ++i)
    width = text[i] == '\t' ? (width / tab_stop + 1) * tab_stop : width + 1;
  return width;
}

}  // namespace

int measure(const line_view& line, int tab_stop) {
  int width = 0;
  int from = 0;  // the text run since the last separator
  for (int k = 0; k < line.count; ++k) {
    width = advance_text(line.bytes + from, line.separators[k] - from, width, tab_stop);
    width += line.codes[k] / 10;
    from = line.separators[k] + 1;
  }
  return advance_text(line.bytes + from, line.len - from, width, tab_stop);
}

}  // namespace pakto
