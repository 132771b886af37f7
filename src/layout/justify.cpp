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

// Lines without tabs, in closed form. Write a code as 10 * q + r, 0 <= r < 10;
// after b blanks it is 10 * (q + b) + r. The band after j moves admits codes
// from max(9 - j, 0) up to, not including, 10 * (j + 1), so it admits a
// separator exactly when j has reached the separator's entry band (9 - r
// for q = 0, else q) and q + b <= j. Every blank adds one column, so each
// pass gives a blank to every admitted separator until the target is met,
// and a band ends when its separators have all reached q + b = j + 1. Band
// j therefore runs: one pass over every separator that has entered, j more
// passes over the newcomers with q = 0 (those had no blank yet), and one
// pass that places nothing. Counting the separators by code is enough to
// tell the band and pass where the target is met, and so what every
// separator of a code takes. Only the codes the formatting pass uses are
// counted; a line with any other code takes the passes.
int entry_band(int code) { return code < 10 ? 9 - code : 1; }

// Where the passes end: in band `band`, at its pass number `pass` (1 for
// the pass over every entered separator), which admits `admitted`
// separators but reaches only the first `reached` of them, in the
// direction of the passes.
struct pass_plan {
  int band;
  int pass;
  int admitted;
  int reached;
};

// Follows the bands for separators counted by code, `deficit` columns short
// of the target; returns the number of passes and leaves in `deficit` what
// is still missing when the band can move no further.
int plan_passes(const int* code_count, int& deficit, pass_plan& plan) {
  int entered = 0;
  int passes = 0;
  for (int j = 0;; ++j) {
    int fresh = j < 10 ? code_count[9 - j] : 0;  // newcomers with q = 0
    entered += fresh + (j == 1 ? code_count[10] : 0);
    ++passes;
    if (entered > 0) {
      if (deficit <= entered) {
        plan = {j, 1, entered, deficit};
        deficit = 0;
        return passes;
      }
      deficit -= entered;
      if (deficit <= j * fresh) {
        int full = (deficit - 1) / fresh;  // full passes after the first
        plan = {j, 2 + full, fresh, deficit - full * fresh};
        deficit = 0;
        return passes + full + 1;
      }
      deficit -= j * fresh;
      passes += fresh > 0 ? j + 1 : 1;  // the last one placed nothing
    }
    if (j >= 9 && j + 1 >= right_limit) {
      // The band cannot move on: every separator keeps what band j gave.
      plan = {j, j + 2, 0, 0};
      return passes;
    }
  }
}

// What the passes up to the plan's end give the separators of each code.
void tabulate_blanks(const pass_plan& plan, plain_justification& table) {
  for (int code = 0; code < PLAIN_CODES; ++code) {
    int entry = entry_band(code);
    int printed = code / 10;
    if (entry > plan.band) {
      table.blanks[code] = printed;
      table.in_last_pass[code] = 0;
    } else if (code < 10 && entry == plan.band) {
      // A newcomer takes a blank in each of the band's passes so far.
      table.blanks[code] = printed + plan.pass - 1;
      table.in_last_pass[code] = 1;
    } else {
      table.blanks[code] = plan.band + 1 - (plan.pass == 1);
      table.in_last_pass[code] = plan.pass == 1;
    }
  }
}

// Widens the separators as the plan says.
void apply_plain_justification(int16_t* codes, int count,
                               const plain_justification& plan) {
  int met = 0;
  for (int k = 0; k < count; ++k) {
    int code = codes[k];
    codes[k] = static_cast<int16_t>(code % 10 +
                                    10 * justified_blanks(plan, code, met));
  }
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
  bool has_tabs =
      len > 0 && std::memchr(bytes, '\t', static_cast<std::size_t>(len)) != nullptr;
  return justify_separators_known_tabs(bytes, len, separators, codes, count,
                                       has_tabs, width, target, direction);
}

int justify_separators_known_tabs(const char* bytes, int len,
                                  const int* separators, int16_t* codes,
                                  int count, bool has_tabs, int& width,
                                  int target, int direction) {
  if (!has_tabs && count > 0 && width < target) {
    plain_justification plan;
    int passes = plan_plain_justification(codes, count, width, target,
                                          direction, plan);
    if (passes >= 0) {
      apply_plain_justification(codes, count, plan);
      return passes;
    }
  }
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

// Counts the separators of each code; false for a code of PLAIN_CODES or
// more.
bool count_codes(const int16_t* codes, int count, int* code_count) {
  for (int code = 0; code < PLAIN_CODES; ++code) code_count[code] = 0;
  for (int k = 0; k < count; ++k) {
    int code = codes[k];
    if (code >= PLAIN_CODES) return false;
    ++code_count[code];
  }
  return true;
}

int plan_plain_justification(const int16_t* codes, int count, int& width,
                             int target, int direction,
                             plain_justification& plan) {
  int code_count[PLAIN_CODES];
  if (!count_codes(codes, count, code_count)) return -1;
  int deficit = target - width;
  pass_plan end;
  int passes = plan_passes(code_count, deficit, end);
  tabulate_blanks(end, plan);
  plan.reached = end.reached;
  // A last pass from the right reaches the last of the separators it admits.
  plan.first_reached = direction == 0 ? 0 : end.admitted - end.reached;
  width = target - deficit;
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
