// One input file of the tree mode compacted into its own output file, by a
// formatter that compacts many files one after the other: each file comes
// out as it would from a run of its own. An output that comes out as the
// file already in its place is left as it is: not written, not renamed,
// its time of change kept.
#pragma once

#include <string>
#include <sys/types.h>

#include "tree/atomic_output.h"
#include "pass/format.h"
#include "tree/tree_walk.h"

namespace pakto {

struct tree_file_choices {
  mode_t mask = 022;           // the process's umask
  bool copy_refused = false;   // a malformed file is copied as it is (--all)
};

// Compacts the item's input into its output (or copies it, for an item to
// copy). Returns "" when the output was written or found as it stands,
// or when the run was asked to stop first (then nothing is written), else
// the lines of its report for standard error; a file that fails leaves no
// output file, and an older one as it was. Only a regular file is read.
std::string compact_file(formatter& f, temp_namer& names, const tree_item& item,
                         const tree_file_choices& choices);

}  // namespace pakto
