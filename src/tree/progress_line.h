// How far a long run of the tree mode has come, for a user who watches it
// on a terminal: "pakto: 1234 of 5678 files" on standard error, the files
// done of the files found so far, rewritten in place and gone at the end.
// It shows only on a terminal, and only once the run has taken a second:
// never in a pipe or a file, and never for a short run.
#pragma once

#include <chrono>
#include <cstdint>

namespace pakto {

class progress_line {
 public:
  progress_line();
  // Draws the line anew, when it is due.
  void update(uint64_t done, uint64_t found);
  // Takes the line away: before other lines are written, and at the end.
  void clear();

 private:
  using clock = std::chrono::steady_clock;
  bool on_terminal_;
  bool shown_ = false;
  clock::time_point start_;
  clock::time_point drawn_;
};

}  // namespace pakto
