// The tree mode (-o DIR): every input file of the walk compacted into its
// own output file, by several workers at once. Workers share nothing that
// changes: each has its own formatter (scanner, layout and output buffer),
// reused from file to file. The reports reach standard error in the order
// of the files, whatever the number of workers, so the run's standard error
// and the files it writes are the same for any number.
#pragma once

#include <string>
#include <vector>

#include "driver/settings.h"

namespace pakto {

// Runs the tree mode over the operands; returns the exit status: 1 when a
// file failed or an operand was refused, else 0.
int run_tree(const settings& chosen, const std::vector<std::string>& operands);

}  // namespace pakto
