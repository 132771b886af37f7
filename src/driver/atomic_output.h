// An output file that appears whole or not at all: its bytes go to a
// temporary file in the output's own folder, which takes the output's name
// once it is complete. Where the file system allows, the temporary file has
// no name at all until then; else its name begins with a ".", so that a
// walk of the folder passes it by, and it is renamed into place.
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
  int fd = -1;  // the temporary file, open for writing
  std::string temp_path;  // its name; empty while it has none
};

// Creates the temporary file for `path` with the permission bits `mode`
// (exactly those: the process's umask `mask` is undone where it would take
// bits away), making the folders that lead to it. False when it cannot be
// made.
bool begin_atomic_output(atomic_output& out, temp_namer& names, const std::string& path,
                         mode_t mode, mode_t mask);

// Gives the temporary file the name `path`, in place of a file of that name
// if there is one, and closes it. False when that fails; the temporary file
// is gone then.
bool commit_atomic_output(atomic_output& out, temp_namer& names, const std::string& path);

// Closes and removes the temporary file.
void discard_atomic_output(atomic_output& out);

// Makes the folder `path` and those above it that are missing, as
// "mkdir -p" does. False when one cannot be made.
bool make_folders(const std::string& path);

}  // namespace pakto
