// One input file of the tree mode compacted into its own output file, by a
// formatter that compacts many files one after the other: each file comes
// out as it would from a run of its own.
#pragma once

#include <string>
#include <sys/types.h>

#include "driver/atomic_output.h"
#include "driver/format.h"
#include "driver/tree_walk.h"

namespace pakto {

// Compacts the item's input into its output. Returns "" when the output was
// written, or when the run was asked to stop first (then nothing is
// written), else the lines of its report for standard error; a file that
// fails leaves no output file, and an older one as it was. Only a regular
// file is read. `mask` is the process's umask.
std::string compact_file(formatter& f, temp_namer& names, const tree_item& item, mode_t mask);

}  // namespace pakto
