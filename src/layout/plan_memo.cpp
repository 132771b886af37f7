#include <algorithm>

#include "layout/layout.h"

namespace pakto {

void forget_plans(plan_memo& memo, int target) {
  std::fill(std::begin(memo.slots), std::end(memo.slots), remembered_plan{});
  memo.target = target;
}

bool remember_plan(remembered_plan& slot, uint64_t key, int target) {
  int code_count[PLAIN_CODES];
  for (int code = 0; code < PLAIN_CODES; ++code)
    code_count[code] = static_cast<int>(key >> (KEY_COUNT_BITS * code) & 15u);
  int width = target - static_cast<int>(key >> KEY_DEFICIT_SHIFT);
  plain_justification plan;
  // From the right, the plan tells how many separators its last pass
  // admits: those before the ones it reaches, and those.
  plan_plain_justification(code_count, width, target, true, plan);
  if (width != target) return false;  // a line that falls short is not remembered
  remembered_plan made;
  made.key = key;
  for (int code = 0; code < PLAIN_CODES; ++code) {
    if (code_count[code] == 0) continue;  // never asked for
    if (plan.blanks[code] > UINT8_MAX) return false;
    made.blanks[code] = static_cast<uint8_t>(plan.blanks[code]);
    made.in_last_pass = static_cast<uint16_t>(made.in_last_pass | plan.in_last_pass[code] << code);
  }
  // Both counts are at most the line's separators, fewer than a byte holds.
  made.admitted = static_cast<uint8_t>(plan.first_reached + plan.reached);
  made.reached = static_cast<uint8_t>(plan.reached);
  slot = made;
  return true;
}

}  // namespace pakto
