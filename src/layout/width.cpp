#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

int measure(const char* bytes, int n, const int* separators,
            const int16_t* codes, int count) {
  int width = 0;
  int next = 0;  // the next separator to meet
  for (int i = 0; i < n; ++i) {
    if (next < count && separators[next] == i) {
      width += codes[next++] / 10;
    } else if (bytes[i] == '\t') {
      width = (width / tab_stop + 1) * tab_stop;
    } else {
      ++width;
    }
  }
  return width;
}

int line_width(const char* bytes, const int16_t* codes, int n) {
  static int separators[LINE_CAPACITY];
  static int16_t separator_codes[LINE_CAPACITY];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (codes[i] < 0) continue;
    separators[count] = i;
    separator_codes[count++] = codes[i];
  }
  return measure(bytes, n, separators, separator_codes, count);
}

}  // namespace pakto
