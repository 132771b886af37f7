// Justification: a broken line is widened to the target width one blank at
// a time. The band of codes that may take a blank starts at the preferred
// separators and widens only after a pass that placed nothing, so the
// separator codes chosen by the formatting pass decide where space goes.
// The band stops growing at ten times the target, the right limit: the
// filler justifies every broken line to it.
#include <algorithm>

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

// A line being justified by the passes, with where its tabs stand, so that
// the width a widening would give is known without measuring the line
// again. One more blank at a separator moves the text behind it one column,
// up to the first tab behind it. That tab swallows the move, unless the
// column before it reaches a tab stop: then the tab moves a whole tab stop,
// and so does everything behind it, later tabs included. With no tab behind
// the separator, the line grows by one column. No width here can overflow:
// the line is narrower than the target when it comes, every column of its
// tab map is less than its width, and no widening takes it past the target.
struct justified_line {
  const line_view& line;
  int target;
  int tab_stop;
  int width;
  tab_map& tabs;
};

// The text from byte `from` up to `to`, at column `width`: its tabs go on
// the map. Returns the width behind it.
int map_text(const line_view& line, int from, int to, int width, int tab_stop, tab_map& tabs) {
  for (int i = from; i < to; ++i) {
    if (line.bytes[i] == '\t') {
      tabs.tab_positions[tabs.tab_count] = i;
      tabs.column_before_tab[tabs.tab_count++] = width;
      width = width_after_tab(width, tab_stop);
    } else {
      ++width;
    }
  }
  return width;
}

void map_tabs(justified_line& j) {
  const line_view& line = j.line;
  tab_map& tabs = j.tabs;
  tabs.tab_count = 0;
  int width = 0;
  int from = 0;
  for (int k = 0; k < line.count; ++k) {
    width = map_text(line, from, line.separators[k], width, j.tab_stop, tabs);
    width += line.codes[k] / 10;
    from = line.separators[k] + held_blanks(line.codes[k]);
  }
  map_text(line, from, line.len, width, j.tab_stop, tabs);
  for (int k = 0, t = 0; k < line.count; ++k) {
    while (t < tabs.tab_count && tabs.tab_positions[t] < line.separators[k]) ++t;
    tabs.first_tab_behind[k] = t < tabs.tab_count ? t : -1;
  }
}

// The columns one more blank at separator k adds to the line.
int growth(const justified_line& j, int k) {
  int t = j.tabs.first_tab_behind[k];
  if (t < 0) return 1;
  return (j.tabs.column_before_tab[t] + 1) % j.tab_stop == 0 ? j.tab_stop : 0;
}

void widen(justified_line& j, int k, int grown) {
  j.line.codes[k] += 10;
  j.width += grown;
  int t = j.tabs.first_tab_behind[k];
  if (t < 0) return;
  ++j.tabs.column_before_tab[t];
  if (grown == 0) return;
  for (++t; t < j.tabs.tab_count; ++t) j.tabs.column_before_tab[t] += grown;
}

// Offers one blank to separator k: a widening that would pass the target is
// not made. Returns false when the pass must end.
bool offer(justified_line& j, int k, bool left_to_right, int& kept) {
  int grown = growth(j, k);
  if (j.width + grown > j.target) return left_to_right;
  widen(j, k, grown);
  if (j.width == j.target) return false;
  ++kept;
  return true;
}

// One pass over the separators; returns how many widenings it kept short of
// the target.
template <bool left_to_right>
int run_pass(justified_line& j, const band& admitted) {
  int kept = 0;
  const int count = j.line.count;
  for (int i = 0; i < count; ++i) {
    int k = left_to_right ? i : count - 1 - i;
    if (admitted.admits(j.line.codes[k]) && !offer(j, k, left_to_right, kept))
      break;
  }
  return kept;
}

bool admits_all(const line_view& line, const band& admitted) {
  for (int k = 0; k < line.count; ++k)
    if (!admitted.admits(line.codes[k])) return false;
  return true;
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
// counted: the open line holds no other code before it is justified.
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
int plan_passes(const int* code_count, int target, int& deficit, pass_plan& plan) {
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
    if (j >= 9 && j + 1 >= target) {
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
    int blanks;
    int in_last_pass;
    if (entry > plan.band) {
      blanks = printed;
      in_last_pass = 0;
    } else if (code < 10 && entry == plan.band) {
      // A newcomer takes a blank in each of the band's passes so far.
      blanks = printed + plan.pass - 1;
      in_last_pass = 1;
    } else {
      blanks = plan.band + 1 - (plan.pass == 1);
      in_last_pass = plan.pass == 1;
    }
    table.blanks[code] = blanks;
    table.in_last_pass[code] = in_last_pass;
  }
  // The same as sets of codes. The code below 10 that enters the plan's
  // band is a newcomer: it holds nothing, takes a blank in each of the
  // band's passes after the first, and is in the last pass. The codes that
  // entered before (below 10, and 10 from band 1 on) take the band's
  // blanks, which differ from what they hold except for code 10 in the
  // first pass of band 1; the last pass is theirs when it is the band's
  // first.
  const unsigned below_ten = (1u << 10) - 1;
  const unsigned newcomers = plan.band <= 9 ? 1u << (9 - plan.band) : 0u;
  const unsigned entered_below_ten =
      plan.band >= 10 ? below_ten : below_ten & ~((1u << (10 - plan.band)) - 1);
  const bool first_pass = plan.pass == 1;
  const bool ten_entered = plan.band >= 1;
  const bool ten_cut = ten_entered && !(plan.band == 1 && first_pass);
  table.admitted_codes =
      newcomers | (first_pass ? entered_below_ten | (ten_entered ? 1u << 10 : 0u) : 0u);
  table.cut_codes = (first_pass ? 0u : newcomers) | entered_below_ten | (ten_cut ? 1u << 10 : 0u);
}


}  // namespace

int justify_passes(const line_view& line, int& width, int target, int tab_stop,
                   bool from_right, tab_map& tabs) {
  justified_line j{line, target, tab_stop, width, tabs};
  map_tabs(j);
  band admitted;
  const long stop_bound = 10L * target;
  int passes = 0;
  while (j.width < target) {
    ++passes;
    int kept = from_right ? run_pass<false>(j, admitted) : run_pass<true>(j, admitted);
    if (kept != 0) continue;
    if (j.width < target && admitted.floor == 0 && admits_all(line, admitted)) {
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
  width = j.width;
  return passes;
}

void map_codes(const int16_t* codes, int count, code_map& map) {
  map.words = (count + 63) / 64;
  for (int code = 0; code < PLAIN_CODES; ++code) map.count[code] = 0;
  for (int w = 0; w < map.words; ++w) {
    uint64_t* bits = map.bits[w];
    for (int code = 0; code < PLAIN_CODES; ++code) bits[code] = 0;
    const int16_t* word_codes = codes + 64 * w;
    const int in_word = std::min(count - 64 * w, 64);
    for (int i = 0; i < in_word; ++i) {
      bits[word_codes[i]] |= uint64_t{1} << i;
      ++map.count[word_codes[i]];
    }
  }
}

int plan_plain_justification(const int* code_count, int& width, int target, bool from_right,
                             plain_justification& plan) {
  int deficit = target - width;
  pass_plan end;
  int passes = plan_passes(code_count, target, deficit, end);
  tabulate_blanks(end, plan);
  plan.reached = end.reached;
  // A last pass from the right reaches the last of the separators it admits.
  plan.first_reached = from_right ? end.admitted - end.reached : 0;
  width = target - deficit;
  return passes;
}

void plan_cuts(const plain_justification& plan, const code_map& map, uint64_t* cuts) {
  // A plan gives few codes other blanks than they hold, and lets few into
  // its last pass: the words visit only those codes.
  const unsigned codes_cut = plan.cut_codes | plan.admitted_codes;
  for (int w = 0; w < map.words; ++w) {
    uint64_t cut = 0;
    for (unsigned codes = codes_cut; codes != 0; codes &= codes - 1)
      cut |= map.bits[w][__builtin_ctz(codes)];
    cuts[w] = cut;
  }
}

}  // namespace pakto
