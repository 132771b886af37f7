// How many descriptors the tree mode may keep open at once, and what it
// spends them on, so that no file fails for want of one (EMFILE): each
// worker holds an input, a temporary file and at times a copy of it; the
// walk holds the folders on its way down; and each run of items of one
// folder waiting in the window holds that folder and the folder of its
// outputs. The number of workers asked for is lowered to what fits.
#pragma once

namespace pakto {

struct descriptor_plan {
  int workers = 1;
  int held_folders = 1;  // folders the walk keeps open on its way down
  int window_runs = 2;   // runs of one folder's items the window may hold
};

// The plan for `limit` descriptors (the process's soft limit) and
// `asked` workers.
descriptor_plan plan_descriptors(long limit, int asked);

// Raises the soft limit on descriptors to the hard one (a process may) and
// returns it.
long descriptor_limit();

}  // namespace pakto
