#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

int measure(const char* bytes, const int16_t* codes, int n,
            const int* separators, int count) {
  int width = 0;
  int next = 0;  // the next separator to meet
  for (int i = 0; i < n; ++i) {
    if (bytes[i] == '\t') {
      width = (width / tab_stop + 1) * tab_stop;
    } else if (next < count && separators[next] == i) {
      width += codes[i] / 10;
    } else {
      ++width;
    }
    if (next < count && separators[next] == i) ++next;
  }
  return width;
}

int line_width(const char* bytes, const int16_t* codes, int n) {
  static int separators[LINE_CAPACITY];
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (codes[i] >= 0) separators[count++] = i;
  return measure(bytes, codes, n, separators, count);
}

}  // namespace pakto
