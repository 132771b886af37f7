/*
 * Opens folders as descriptors that names can be opened relative to, the working folder standing
 * in for none.
 */
#include "tree/open_folder.h"

#include <fcntl.h>

namespace pakto {

int folder_fd(const folder_ref& folder) { return folder ? folder->fd : AT_FDCWD; }

int open_folder_at(int at, const char* name, bool follow_links) {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
  if (!follow_links) flags |= O_NOFOLLOW;
  return ::openat(at, name, flags);
}

}  // namespace pakto
