// The tree mode (-o DIR): every input file of the walk compacted into its
// own output file, by several workers at once. Workers share nothing that
// changes: each has its own formatter (scanner, layout and output buffer),
// reused from file to file. The reports reach standard error in the order
// of the files, whatever the number of workers, so the run's standard error
// and the files it writes are the same for any number.
#pragma once

#include <string>
#include <vector>

#include "pass/format.h"

namespace pakto {

constexpr int MAX_WORKERS = 1024;  // most files compacted at once

// What the tree mode is asked to do, and what each file is formatted with.
struct tree_options {
  const char* output_dir = nullptr;  // where the outputs go
  int workers = 0;                   // files compacted at once; 0: one a processor
  bool modula_mode = false;          // which suffixes are sources
  bool copy_others = false;          // every other regular file is copied too
  bool delete_stale = false;         // outputs that no input has any more are deleted
  std::vector<std::string> excludes;    // globs of names left out
  std::vector<std::string> extensions;  // other suffixes to compact; empty: the default ones
  pass_options pass;
};

// Runs the tree mode over the operands; returns the exit status: 1 when a
// file failed or an operand was refused, else 0.
int run_tree(const tree_options& chosen, const std::vector<std::string>& operands);

}  // namespace pakto
