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

// Creates a new temporary file in `folder`; a name that is taken (left by
// an earlier run, say) makes it try the next count.
int create_temp(temp_namer& names, const std::string& folder, mode_t mode,
                std::string& temp_path) {
  for (int tries = 0; tries < 100; ++tries) {
    temp_path = folder + "/.pakto-" + names.tag + "-" + std::to_string(names.count++) + ".tmp";
    int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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

bool commit_atomic_output(atomic_output& out, const std::string& path) {
  int closed = ::close(out.fd);
  out.fd = -1;
  if (closed != 0 || ::rename(out.temp_path.c_str(), path.c_str()) != 0) {
    ::unlink(out.temp_path.c_str());
    return false;
  }
  return true;
}

void discard_atomic_output(atomic_output& out) {
  if (out.fd >= 0) ::close(out.fd);
  out.fd = -1;
  ::unlink(out.temp_path.c_str());
}

}  // namespace pakto
