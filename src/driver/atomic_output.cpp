#include "driver/atomic_output.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pakto {

namespace {

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool is_folder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string next_temp_name(temp_namer& names, const std::string& folder) {
  return folder + "/.pakto-" + names.tag + "-" + std::to_string(names.count++) + ".tmp";
}

// A new named temporary file in `folder`; a name that is taken (left by an
// earlier run, say) makes it try the next.
int create_named_temp(temp_namer& names, const std::string& folder, mode_t mode,
                      std::string& temp_path) {
  for (int tries = 0; tries < 100; ++tries) {
    temp_path = next_temp_name(names, folder);
    int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Creates a new temporary file in `folder`: a file of no name where the
// file system has them (it takes a name only once it is complete, and no
// other writer in the folder waits for it meanwhile), else a named one.
int create_temp(temp_namer& names, const std::string& folder, mode_t mode,
                std::string& temp_path) {
  temp_path.clear();
#ifdef O_TMPFILE
  if (names.unnamed) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0 || errno == ENOENT || errno == ENOTDIR || errno == EACCES) return fd;
  }
#endif
  return create_named_temp(names, folder, mode, temp_path);
}

// Gives the file of no name open on fd the name `path`, which is free: by
// the descriptor itself where the process may (it takes the capability to
// search any folder), else by its name under /proc.
int link_unnamed(int fd, const std::string& path) {
#ifdef AT_EMPTY_PATH
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno != EPERM && errno != ENOENT && errno != EINVAL) return -1;
#endif
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// Puts the file of no name in place of the file at `path`: under a
// temporary name first, then renamed over it.
bool replace_with_unnamed(atomic_output& out, temp_namer& names, const std::string& path) {
  const std::string folder = folder_of(path);
  for (int tries = 0; tries < 100; ++tries) {
    out.temp_path = next_temp_name(names, folder);
    if (link_unnamed(out.fd, out.temp_path) == 0) return ::rename(out.temp_path.c_str(), path.c_str()) == 0;
    if (errno != EEXIST) break;
  }
  out.temp_path.clear();
  return false;
}

// Where a file of no name cannot be given one (no /proc, say), its bytes
// are copied to a named temporary file, renamed into place; the writer
// makes named ones from then on.
bool copy_unnamed(atomic_output& out, temp_namer& names, const std::string& path) {
  names.unnamed = false;
  struct stat info;
  if (::fstat(out.fd, &info) != 0) return false;
  int to = create_named_temp(names, folder_of(path), info.st_mode & 07777, out.temp_path);
  if (to < 0) {
    out.temp_path.clear();
    return false;
  }
  char block[65536];
  bool copied = ::fchmod(to, info.st_mode & 07777) == 0;
  for (off_t at = 0; copied;) {
    ssize_t got = ::pread(out.fd, block, sizeof block, at);
    if (got == 0) break;
    copied = got > 0 && ::write(to, block, static_cast<std::size_t>(got)) == got;
    at += got;
  }
  copied = ::close(to) == 0 && copied;
  return copied && ::rename(out.temp_path.c_str(), path.c_str()) == 0;
}

}  // namespace

bool make_folders(const std::string& path) {
  if (path.empty() || ::mkdir(path.c_str(), 0777) == 0) return true;
  if (errno == EEXIST) return is_folder(path);
  if (errno != ENOENT) return false;
  // The folder above is missing too: it is made first.
  std::size_t slash = path.find_last_not_of('/');
  slash = slash == std::string::npos ? slash : path.rfind('/', slash);
  if (slash == std::string::npos || slash == 0 || !make_folders(path.substr(0, slash)))
    return false;
  return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && is_folder(path));
}

bool begin_atomic_output(atomic_output& out, temp_namer& names, const std::string& path,
                         mode_t mode, mode_t mask) {
  mode &= 0777;
  const std::string folder = folder_of(path);
  out.fd = create_temp(names, folder, mode, out.temp_path);
  if (out.fd < 0 && errno == ENOENT && make_folders(folder))
    out.fd = create_temp(names, folder, mode, out.temp_path);
  if (out.fd < 0) return false;
  if ((mode & mask) != 0 && ::fchmod(out.fd, mode) != 0) {
    discard_atomic_output(out);
    return false;
  }
  return true;
}

bool commit_atomic_output(atomic_output& out, temp_namer& names, const std::string& path) {
  bool placed;
  if (!out.temp_path.empty()) {
    placed = ::rename(out.temp_path.c_str(), path.c_str()) == 0;
  } else if (link_unnamed(out.fd, path) == 0) {
    placed = true;
  } else {
    placed = errno == EEXIST ? replace_with_unnamed(out, names, path)
                             : copy_unnamed(out, names, path);
  }
  if (!out.temp_path.empty() && !placed) ::unlink(out.temp_path.c_str());
  int closed = ::close(out.fd);
  out.fd = -1;
  if (placed && closed != 0) {
    ::unlink(path.c_str());  // what it holds may not have reached the file
    placed = false;
  }
  return placed;
}

void discard_atomic_output(atomic_output& out) {
  if (out.fd >= 0) ::close(out.fd);
  out.fd = -1;
  if (!out.temp_path.empty()) ::unlink(out.temp_path.c_str());
}

}  // namespace pakto
