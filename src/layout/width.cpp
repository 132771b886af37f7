#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

namespace {

// The width after `len` bytes of text that begin at column `width`.
int advance_text(const char* text, int len, int width) {
  for (int i = 0; i < len; ++i)
    width = text[i] == '\t' ? (width / tab_stop + 1) * tab_stop : width + 1;
  return width;
}

}  // namespace

int measure(const char* bytes, int n, const int* separators,
            const int16_t* codes, int count) {
  int width = 0;
  int from = 0;  // the text run since the last separator
  for (int k = 0; k < count; ++k) {
    width = advance_text(bytes + from, separators[k] - from, width);
    width += codes[k] / 10;
    from = separators[k] + 1;
  }
  return advance_text(bytes + from, n - from, width);
}

}  // namespace pakto
