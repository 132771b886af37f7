#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

int advance_col(const char* bytes, const int16_t* codes, int n, int width) {
  int last = n - 1;
  if (bytes[last] == '\t') return (width / tab_stop + 1) * tab_stop;
  if (codes[last] < 0) return width + 1;
  return width + codes[last] / 10;
}

int line_width(const char* bytes, const int16_t* codes, int n) {
  int width = 0;
  for (int i = 1; i <= n; ++i) width = advance_col(bytes, codes, i, width);
  return width;
}

}  // namespace pakto
