#include "tree/progress_line.h"

#include <cstdio>
#include <unistd.h>

namespace pakto {

namespace {

constexpr std::chrono::milliseconds QUIET_START{1000};
constexpr std::chrono::milliseconds REDRAW_EVERY{100};

}  // namespace

progress_line::progress_line()
    : on_terminal_(::isatty(STDERR_FILENO) == 1), start_(clock::now()), drawn_(start_) {}

void progress_line::update(uint64_t done, uint64_t found) {
  if (!on_terminal_) return;
  const clock::time_point now = clock::now();
  if (now - start_ < QUIET_START || (shown_ && now - drawn_ < REDRAW_EVERY)) return;
  // "\r" back to the start of the line, "\033[K" clears what a longer
  // line before left.
  std::fprintf(stderr, "\rpakto: %llu of %llu files\033[K", static_cast<unsigned long long>(done),
               static_cast<unsigned long long>(found));
  shown_ = true;
  drawn_ = now;
}

void progress_line::clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  shown_ = false;
}

}  // namespace pakto
