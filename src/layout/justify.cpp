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
  // floor <= code < ceiling, in one unsigned comparison
  bool admits(int code) const {
    return static_cast<unsigned>(code - floor) <
           static_cast<unsigned>(ceiling - floor);
  }
};

// A line being justified: its bytes, and its separators by position with
// their codes, which the passes widen in place.
struct justified_line {
  const char* bytes;
  int len;
  const int* separators;
  int16_t* codes;
  int count;
  int target;
  bool has_tabs;
  int width;
};

// Where the tabs of a line stand, so that the width a widening would give
// is known without measuring the line again. One more blank at a separator
// moves the text behind it one column, up to the first tab behind it. That
// tab swallows the move, unless the column before it reaches a tab stop:
// then the tab moves a whole tab stop, and so does everything behind it,
// later tabs included. With no tab behind the separator, the line grows by
// one column.
int tab_count = 0;
int column_before_tab[LINE_CAPACITY];  // current column of the byte before
int first_tab_behind[LINE_CAPACITY];   // per separator: a tab index, or -1

void map_tabs(const justified_line& line) {
  int tab_positions[LINE_CAPACITY];
  tab_count = 0;
  int width = 0;
  int next = 0;  // the next separator to meet
  for (int i = 0; i < line.len; ++i) {
    if (next < line.count && line.separators[next] == i) {
      width += line.codes[next++] / 10;
    } else if (line.bytes[i] == '\t') {
      tab_positions[tab_count] = i;
      column_before_tab[tab_count++] = width;
      width = (width / tab_stop + 1) * tab_stop;
    } else {
      ++width;
    }
  }
  for (int k = 0, t = 0; k < line.count; ++k) {
    while (t < tab_count && tab_positions[t] < line.separators[k]) ++t;
    first_tab_behind[k] = t < tab_count ? t : -1;
  }
}

// The columns one more blank at separator k adds to the line.
int growth(const justified_line& line, int k) {
  if (!line.has_tabs) return 1;
  int t = first_tab_behind[k];
  if (t < 0) return 1;
  return (column_before_tab[t] + 1) % tab_stop == 0 ? tab_stop : 0;
}

void widen(justified_line& line, int k, int grown) {
  line.codes[k] += 10;
  line.width += grown;
  if (!line.has_tabs || first_tab_behind[k] < 0) return;
  int t = first_tab_behind[k];
  ++column_before_tab[t];
  if (grown == 0) return;
  for (++t; t < tab_count; ++t) column_before_tab[t] += grown;
}

// Offers one blank to separator k: a widening that would pass the target is
// not made. Returns false when the pass must end.
bool offer(justified_line& line, int k, bool left_to_right, int& kept) {
  int grown = growth(line, k);
  if (line.width + grown > line.target) return left_to_right;
  widen(line, k, grown);
  if (line.width == line.target) return false;
  ++kept;
  return true;
}

// One pass over a line without tabs, where every widening adds exactly one
// column and none is ever undone: each separator in the band takes a blank
// while the line is narrower than the target. Written without branches on
// the codes, which follow no pattern a processor could predict. Returns how
// many blanks it placed.
template <bool left_to_right>
int run_plain_pass(justified_line& line, const band& admitted) {
  int placed = 0;
  int width = line.width;
  const int count = line.count;
  for (int i = 0; i < count; ++i) {
    int k = left_to_right ? i : count - 1 - i;
    int take = admitted.admits(line.codes[k]) & (width < line.target);
    line.codes[k] = static_cast<int16_t>(line.codes[k] + 10 * take);
    width += take;
    placed += take;
  }
  line.width = width;
  return placed;
}

// One pass over the separators; returns how many widenings it kept short of
// the target.
template <bool left_to_right>
int run_pass(justified_line& line, const band& admitted) {
  if (!line.has_tabs) {
    // A pass that reaches the target ends the justification, so only a
    // pass that placed nothing tells the band to move.
    return run_plain_pass<left_to_right>(line, admitted);
  }
  int kept = 0;
  const int count = line.count;
  for (int i = 0; i < count; ++i) {
    int k = left_to_right ? i : count - 1 - i;
    if (admitted.admits(line.codes[k]) && !offer(line, k, left_to_right, kept))
      break;
  }
  return kept;
}

bool admits_all(const justified_line& line, const band& admitted) {
  for (int k = 0; k < line.count; ++k)
    if (!admitted.admits(line.codes[k])) return false;
  return true;
}

}  // namespace

int justify_separators(const char* bytes, int len, const int* separators,
                       int16_t* codes, int count, int& width, int target,
                       int direction) {
  bool has_tabs = std::memchr(bytes, '\t', static_cast<std::size_t>(len)) != nullptr;
  justified_line line{bytes, len, separators, codes, count, target, has_tabs, width};
  if (has_tabs) map_tabs(line);
  band admitted;
  const long stop_bound = 10L * right_limit;
  bool left_to_right = direction == 0;
  int passes = 0;
  while (line.width < target) {
    ++passes;
    int kept = left_to_right ? run_pass<true>(line, admitted)
                             : run_pass<false>(line, admitted);
    if (kept != 0) continue;
    if (line.width < target && admitted.floor == 0 &&
        admits_all(line, admitted)) {
      // A pass that placed nothing left the line as it was; with every
      // separator in the band already, each later pass is this one again,
      // up to the last band.
      for (; admitted.ceiling < stop_bound; admitted.ceiling += 10) ++passes;
      break;
    }
    if (admitted.floor > 0) {
      --admitted.floor;
      admitted.ceiling += 10;
    } else if (admitted.ceiling >= stop_bound) {
      break;  // the line cannot reach the target
    } else {
      admitted.ceiling += 10;
    }
  }
  width = line.width;
  return passes;
}

int justify(const char* bytes, int16_t* codes, int len, int target,
            int direction) {
  static int separators[LINE_CAPACITY];
  static int16_t separator_codes[LINE_CAPACITY];
  int count = 0;
  for (int i = 0; i < len; ++i) {
    if (codes[i] < 0) continue;
    separators[count] = i;
    separator_codes[count++] = codes[i];
  }
  int width = measure(bytes, len, separators, separator_codes, count);
  int passes = justify_separators(bytes, len, separators, separator_codes,
                                  count, width, target, direction);
  for (int k = 0; k < count; ++k) codes[separators[k]] = separator_codes[k];
  return passes;
}

}  // namespace pakto
