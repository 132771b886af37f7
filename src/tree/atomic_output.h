// An output file that appears whole or not at all: its bytes go to a
// temporary file in the output's own folder, which takes the output's name
// once it is complete. Where the file system allows, the temporary file has
// no name at all until then; else its name begins with a ".", so that a
// walk of the folder passes it by, and it is renamed into place.
//
// Everything that can fail happens before the older file of that name is
// replaced: every write, and the close that may report a write the system
// had put off (NFS and FUSE do). So a commit that fails leaves the older
// file as it was, and one that succeeds replaces it in one step (rename):
// a process that dies at any point leaves the one or the other, whole. No
// commit syncs the file to the disk: after a crash of the system itself,
// the file system decides what is left.
//
// A named temporary file is locked while its writer lives, so that a later
// run into the same folder can tell one left by a killed run (whose lock
// went with it) and remove it.
#pragma once

#include <string>
#include <sys/types.h>

namespace pakto {

// Names the temporary files of one writer: ".pakto-TAG-N.tmp" with a count
// N of its own, so that writers running side by side never pick the same.
struct temp_namer {
  std::string tag;  // the process and the writer, as "1234-7"
  unsigned long count = 0;
  bool unnamed = true;  // files of no name are tried first
};

struct atomic_output {
  int fd = -1;            // the temporary file, open for writing
  std::string temp_name;  // its name in the folder; empty while it has none
};

// Creates the temporary file in the folder open on `folder` with the
// permission bits `mode` (exactly those: the process's umask `mask` is
// undone where it would take bits away). 0, or the errno of what failed.
int begin_atomic_output(atomic_output& out, temp_namer& names, int folder, mode_t mode,
                        mode_t mask);

// Closes the temporary file and gives it the name `name` in `folder`, in
// place of a file of that name if there is one. 0, or the errno of what
// failed; the temporary file is gone then, and an older file of that name
// is as it was.
int commit_atomic_output(atomic_output& out, temp_namer& names, int folder,
                         const std::string& name);

// Closes and removes the temporary file.
void discard_atomic_output(atomic_output& out, int folder);

// Whether `name` in `folder` is a temporary file of a run that is gone.
bool is_abandoned_temp(int folder, const char* name);

}  // namespace pakto
