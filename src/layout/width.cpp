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

}  // namespace pakto
