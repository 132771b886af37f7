// The justification plans of short lines, remembered. A broken line of a
// few separators is planned by how many of them hold each code and how
// many columns it lacks, and the lines of real code take a few thousand
// such shapes, over and over: the plan of each is worked out once, and
// looked up after that for less than working it out would cost. A plan is
// a pure function of its key, so a line prints the same either way.
#pragma once

#include <cstdint>

namespace pakto {

// A short line's key: the count of each of its 11 codes in a nibble (up to
// 15 separators of a code) and the columns it lacks above them. The
// direction is not part of it: it only tells which of the separators the
// last pass admits it reaches.
constexpr int KEY_COUNT_BITS = 4;
constexpr int KEY_DEFICIT_SHIFT = 11 * KEY_COUNT_BITS;
constexpr int KEY_DEFICITS = 1 << (64 - KEY_DEFICIT_SHIFT);  // a key holds fewer

// A plan as short lines need it (see plain_justification): blanks by code
// in a byte, the codes of the last pass as a set, and how many separators
// that pass admits and reaches.
struct remembered_plan {
  uint64_t key = 0;  // 0: none yet, as no line of separators has that key
  uint8_t blanks[11] = {};
  uint8_t admitted = 0;
  uint8_t reached = 0;
  uint16_t in_last_pass = 0;  // bit c for code c
};

constexpr int MEMO_SLOTS = 2048;  // a power of two

struct plan_memo {
  int target = 0;  // the width the plans reach; all are forgotten when it changes
  remembered_plan slots[MEMO_SLOTS];
};
static_assert(sizeof(remembered_plan) == 24, "a slot takes 24 bytes");

inline remembered_plan& memo_slot(plan_memo& memo, uint64_t key) {
  constexpr int SLOT_BITS = __builtin_ctz(MEMO_SLOTS);
  return memo.slots[(key * 0x9E3779B97F4A7C15u) >> (64 - SLOT_BITS)];
}

}  // namespace pakto
