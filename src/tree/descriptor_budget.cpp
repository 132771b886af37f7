#include "tree/descriptor_budget.h"

#include <algorithm>
#include <sys/resource.h>

namespace pakto {

namespace {

// Standard input, output and error, and a few for the C library.
constexpr long RESERVED = 8;
constexpr int WORKER_DESCRIPTORS = 3;
constexpr int RUN_DESCRIPTORS = 2;  // a folder of inputs and one of outputs
constexpr int MOST_HELD_FOLDERS = 32;
// The least a worker should find waiting for it in the window.
constexpr int RUNS_A_WORKER = 2;

}  // namespace

descriptor_plan plan_descriptors(long limit, int asked) {
  descriptor_plan plan;
  const long budget = std::max(0L, limit - RESERVED);
  plan.held_folders = static_cast<int>(std::clamp(budget / 8, 1L, long{MOST_HELD_FOLDERS}));
  const long rest = budget - 2L * plan.held_folders;
  const long fits = rest / (WORKER_DESCRIPTORS + RUNS_A_WORKER * RUN_DESCRIPTORS);
  plan.workers = static_cast<int>(std::clamp(fits, 1L, static_cast<long>(std::max(asked, 1))));
  const long left = rest - static_cast<long>(WORKER_DESCRIPTORS) * plan.workers;
  plan.window_runs = static_cast<int>(std::clamp(left / RUN_DESCRIPTORS, 2L, 1L << 20));
  return plan;
}

long descriptor_limit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    struct rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1ul << 20)) return 1L << 20;
  return static_cast<long>(limit.rlim_cur);
}

}  // namespace pakto
