#include "tree/output_folders.h"

#include <cerrno>
#include <fcntl.h>
#include <vector>

#include "tree/tree_paths.h"

namespace pakto {

namespace {

// Opens a folder above another: only the right to pass through it is
// needed where the system has such descriptors.
int open_above(int fd) {
#ifdef O_PATH
  return ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
  return ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
}

// The end of the folder that holds path[0, end): "out/x" for "out/x/y",
// 1 for "/y" (the root), 0 for "y" (the working folder).
std::size_t holder_end(const std::string& path, std::size_t end) {
  while (end > 1 && path[end - 1] == '/') --end;
  while (end > 0 && path[end - 1] != '/') --end;
  while (end > 1 && path[end - 1] == '/') --end;
  return end;
}

// Opens the folder of the first `end` bytes of path.
int open_prefix(const std::string& path, std::size_t end) {
  std::string prefix = end == 0 ? "." : path.substr(0, end);
  return open_folder_at(AT_FDCWD, prefix.c_str(), true);
}

}  // namespace

bool output_folders::is_output_dir(const file_identity& id) {
  if (!dir_known_) {
    struct stat info;
    if (::stat(dir_.c_str(), &info) != 0) return false;
    dir_known_ = true;
    dir_id_ = identity_of(info);
  }
  return dir_id_ == id;
}

bool output_folders::inside_walked(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  file_identity id = identity_of(info);
  std::vector<file_identity> climbed;
  bool inside = false;
  int at = fd;
  for (;;) {
    auto known = inside_.find(id);
    if (known != inside_.end()) {
      inside = known->second;
      break;
    }
    climbed.push_back(id);
    if (walked_.count(id) != 0) {
      inside = true;
      break;
    }
    if (is_output_dir(id)) break;
    int up = open_above(at);
    if (at != fd) ::close(at);
    at = up;
    if (at < 0 || ::fstat(at, &info) != 0 || identity_of(info) == id) break;  // the root
    id = identity_of(info);
  }
  if (at >= 0 && at != fd) ::close(at);
  for (const auto& folder : climbed) inside_[folder] = inside;
  return inside;
}

// Makes the folders of path from its first `made` bytes on, in the folder
// open on fd (which it takes), each made and then opened without
// following a link, so that no link put in their place is followed.
output_place output_folders::make_rest(int fd, const std::string& path, std::size_t made) {
  output_place place;
  std::size_t at = made;
  while (fd >= 0 && at < path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string name = path.substr(at, slash - at);
    at = slash + 1;
    if (name.empty() || name == ".") continue;
    if (::mkdirat(fd, name.c_str(), 0777) != 0 && errno != EEXIST) break;
    int below = open_folder_at(fd, name.c_str(), false);
    int error = errno;
    ::close(fd);
    fd = below;
    errno = error;
  }
  if (fd < 0 || at < path.size()) {
    place.error = errno;
    if (fd >= 0) ::close(fd);
    return place;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    place.error = errno;
    ::close(fd);
    return place;
  }
  place.state = output_place::verdict::ready;
  place.folder = std::make_shared<const open_folder>(fd);
  place.id = identity_of(info);
  return place;
}

output_place output_folders::place(const std::string& relative_folder) {
  const std::string path = join_path(dir_, relative_folder);
  std::size_t made = path.size();
  int fd = open_prefix(path, made);
  while (fd < 0 && errno == ENOENT && made > 0) {
    made = holder_end(path, made);
    fd = open_prefix(path, made);
  }
  output_place place;
  if (fd < 0) {
    place.error = errno;
    return place;
  }
  const bool whole = made == path.size();
  // While DIR itself is missing, what is made is DIR and folders in it,
  // wherever DIR lies: the walk passes DIR by.
  const bool makes_dir = made < dir_.size();
  if (!makes_dir && inside_walked(fd)) {
    place.state = output_place::verdict::refused;
    if (whole)
      place.folder = std::make_shared<const open_folder>(fd);
    else
      ::close(fd);
    return place;
  }
  output_place ready = make_rest(fd, path, made);
  ready.made = !whole;
  return ready;
}

output_place output_folders::existing(const std::string& relative_folder) {
  output_place place;
  int fd = open_folder_at(AT_FDCWD, join_path(dir_, relative_folder).c_str(), true);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0 || inside_walked(fd)) {
    place.error = errno;
    if (fd >= 0) ::close(fd);
    return place;
  }
  place.state = output_place::verdict::ready;
  place.folder = std::make_shared<const open_folder>(fd);
  place.id = identity_of(info);
  return place;
}

}  // namespace pakto
