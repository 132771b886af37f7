// A folder held open while the tree mode reads from it or writes into it.
// Files are opened and made relative to it (openat and its kin), so that a
// path is never looked up again once the walk has checked where it leads,
// and so that no path has to fit the system's limit on path lengths. The
// items of a folder share one; the last of them to go closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace pakto {

struct open_folder {
  explicit open_folder(int descriptor) : fd(descriptor) {}
  ~open_folder() {
    if (fd >= 0) ::close(fd);
  }
  open_folder(const open_folder&) = delete;
  open_folder& operator=(const open_folder&) = delete;
  const int fd;
};
using folder_ref = std::shared_ptr<const open_folder>;

// The descriptor to open names relative to: the folder's, or the working
// folder's for none.
int folder_fd(const folder_ref& folder);

// Opens the folder `name` relative to `at` for reading and for opening
// names in it. Symbolic links are followed only when asked. -1 and errno
// when it does not open as a folder.
int open_folder_at(int at, const char* name, bool follow_links);

// Which file a name stands for, whatever the name.
struct file_identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const file_identity& o) const { return device == o.device && inode == o.inode; }
  bool operator!=(const file_identity& o) const { return !(*this == o); }
};
struct identity_hash {
  std::size_t operator()(const file_identity& id) const {
    return std::hash<uint64_t>()(static_cast<uint64_t>(id.inode) * 0x9E3779B97F4A7C15ull ^
                                 static_cast<uint64_t>(id.device));
  }
};
inline file_identity identity_of(const struct stat& info) { return {info.st_dev, info.st_ino}; }

}  // namespace pakto
