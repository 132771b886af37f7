// Justification: a broken line is widened to the target width one blank at
// a time. The band of codes that may take a blank starts at the preferred
// separators and widens only after a pass that placed nothing, so the
// separator codes chosen by the formatting pass decide where space goes.
#include <cstring>

#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

namespace {

struct band {
  int floor = 9;     // codes from floor...
  int ceiling = 10;  // ...up to, not including, ceiling may take a blank
  bool admits(int code) const { return floor <= code && code < ceiling; }
};

// A line being justified. The codes of its separators are worked on in a
// compact copy; a line with tabs keeps its own codes up to date too, since
// every tentative width is measured on it.
struct justified_line {
  const char* bytes;
  int16_t* codes;
  int len;
  const int* separators;
  int count;
  int target;
  bool has_tabs;
  int width;
  int16_t* slack;  // the separators' codes, in line order
};

void set_code(justified_line& line, int k, int16_t code) {
  line.slack[k] = code;
  if (line.has_tabs) line.codes[line.separators[k]] = code;
}

// Widening one separator adds one column, unless tabs stand behind it: then
// it may add none (the next tab swallows it) or a whole tab stop.
int tentative_width(const justified_line& line) {
  return line.has_tabs ? measure(line.bytes, line.codes, line.len,
                                 line.separators, line.count)
                       : line.width + 1;
}

// Offers one blank to separator k. Returns false when the pass must end.
bool offer(justified_line& line, int k, bool left_to_right, int& kept) {
  int16_t code = line.slack[k];
  set_code(line, k, static_cast<int16_t>(code + 10));
  int width = tentative_width(line);
  if (width > line.target) {
    set_code(line, k, code);
    return left_to_right;
  }
  line.width = width;
  if (width == line.target) return false;
  ++kept;
  return true;
}

// One pass over the separators; returns how many widenings it kept short of
// the target.
int run_pass(justified_line& line, const band& admitted, bool left_to_right) {
  int kept = 0;
  const int count = line.count;
  for (int i = 0; i < count; ++i) {
    int k = left_to_right ? i : count - 1 - i;
    if (admitted.admits(line.slack[k]) && !offer(line, k, left_to_right, kept))
      break;
  }
  return kept;
}

}  // namespace

int count_tabs(const char* line, int len) {
  int tabs = 0;
  for (int i = 0; i < len; ++i) tabs += line[i] == '\t';
  return tabs;
}

int justify_separators(const char* bytes, int16_t* codes, int len,
                       const int* separators, int count, int& width,
                       int target, int direction) {
  static int16_t slack[LINE_CAPACITY];
  for (int k = 0; k < count; ++k) slack[k] = codes[separators[k]];
  bool has_tabs = std::memchr(bytes, '\t', static_cast<std::size_t>(len)) != nullptr;
  justified_line line{bytes, codes, len, separators, count, target, has_tabs,
                      width, slack};
  band admitted;
  const long stop_bound = 10L * right_limit;
  bool left_to_right = direction == 0;
  int passes = 0;
  while (line.width < target) {
    ++passes;
    if (run_pass(line, admitted, left_to_right) != 0) continue;
    if (admitted.floor > 0) {
      --admitted.floor;
      admitted.ceiling += 10;
    } else if (admitted.ceiling >= stop_bound) {
      break;  // the line cannot reach the target
    } else {
      admitted.ceiling += 10;
    }
  }
  for (int k = 0; k < count; ++k) codes[separators[k]] = slack[k];
  width = line.width;
  return passes;
}

int justify(const char* bytes, int16_t* codes, int len, int target,
            int direction) {
  static int separators[LINE_CAPACITY];
  int count = 0;
  for (int i = 0; i < len; ++i)
    if (codes[i] >= 0) separators[count++] = i;
  int width = measure(bytes, codes, len, separators, count);
  return justify_separators(bytes, codes, len, separators, count, width,
                            target, direction);
}

}  // namespace pakto
