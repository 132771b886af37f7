#include "tree/atomic_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pakto {

namespace {

constexpr char TEMP_PREFIX[] = ".pakto-";
constexpr char TEMP_SUFFIX[] = ".tmp";

std::string next_temp_name(temp_namer& names) {
  return TEMP_PREFIX + names.tag + "-" + std::to_string(names.count++) + TEMP_SUFFIX;
}

// The errno of a failed call, as the result of a step: never 0.
int failure() { return errno != 0 ? errno : EIO; }

// Locks the temporary file for as long as it is open: the mark that its
// writer lives.
void mark_as_live(int fd) { ::flock(fd, LOCK_EX | LOCK_NB); }

// A new named temporary file in `folder`; a name that is taken (left by an
// earlier run, say) makes it try the next.
int create_named_temp(temp_namer& names, int folder, mode_t mode, std::string& temp_name) {
  for (int tries = 0; tries < 100; ++tries) {
    temp_name = next_temp_name(names);
    int fd = ::openat(folder, temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      mark_as_live(fd);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  temp_name.clear();
  return -1;
}

// Creates a new temporary file in `folder`: a file of no name where the
// file system has them (it takes a name only once it is complete, and no
// other writer in the folder waits for it meanwhile), else a named one.
int create_temp(temp_namer& names, int folder, mode_t mode, std::string& temp_name) {
  temp_name.clear();
#ifdef O_TMPFILE
  if (names.unnamed) {
    int fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0 || errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EMFILE ||
        errno == ENFILE || errno == ENOSPC || errno == EDQUOT || errno == EROFS)
      return fd;
  }
#endif
  return create_named_temp(names, folder, mode, temp_name);
}

// Gives the file of no name open on fd the name `name` in `folder`, which
// is free: by the descriptor itself where the process may (it takes the
// capability to search any folder), else by its name under /proc.
int link_unnamed(int fd, int folder, const char* name) {
#ifdef AT_EMPTY_PATH
  if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno != EPERM && errno != ENOENT && errno != EINVAL) return -1;
#endif
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW);
}

// Gives the file of no name a temporary name in the folder, locked as a
// named one is. 0 or the errno.
int name_unnamed(atomic_output& out, temp_namer& names, int folder) {
  mark_as_live(out.fd);
  for (int tries = 0; tries < 100; ++tries) {
    out.temp_name = next_temp_name(names);
    if (link_unnamed(out.fd, folder, out.temp_name.c_str()) == 0) return 0;
    if (errno != EEXIST) break;
  }
  out.temp_name.clear();
  return failure();
}

// Where a file of no name cannot be given one (no /proc, say), its bytes
// are copied to a named temporary file; the writer makes named ones from
// then on. The copy takes the place of the file of no name. 0 or the errno.
int copy_unnamed(atomic_output& out, temp_namer& names, int folder) {
  names.unnamed = false;
  struct stat info;
  if (::fstat(out.fd, &info) != 0) return failure();
  std::string temp_name;
  int to = create_named_temp(names, folder, info.st_mode & 07777, temp_name);
  if (to < 0) return failure();
  char block[65536];
  int error = ::fchmod(to, info.st_mode & 07777) == 0 ? 0 : failure();
  for (off_t at = 0; error == 0;) {
    ssize_t got = ::pread(out.fd, block, sizeof block, at);
    if (got == 0) break;
    if (got < 0 || ::write(to, block, static_cast<std::size_t>(got)) != got) error = failure();
    at += got;
  }
  ::close(out.fd);
  out.fd = to;
  out.temp_name = temp_name;
  return error;
}

// Closes the temporary file: a close may be the first to report that
// the writes did not reach the file. 0 or the errno.
int close_temp(atomic_output& out) {
  int closed = ::close(out.fd);
  out.fd = -1;
  return closed == 0 ? 0 : failure();
}

// A process's number from the temporary name it made: ".pakto-PID-...".
long process_of(const char* name) {
  std::size_t prefix = sizeof TEMP_PREFIX - 1;
  std::size_t length = std::strlen(name);
  if (std::strncmp(name, TEMP_PREFIX, prefix) != 0 || length < prefix + sizeof TEMP_SUFFIX ||
      std::strcmp(name + length - (sizeof TEMP_SUFFIX - 1), TEMP_SUFFIX) != 0)
    return 0;
  char* end = nullptr;
  long process = std::strtol(name + prefix, &end, 10);
  return end != name + prefix && *end == '-' && process > 0 ? process : 0;
}

}  // namespace

int begin_atomic_output(atomic_output& out, temp_namer& names, int folder, mode_t mode,
                        mode_t mask) {
  mode &= 0777;
  out.fd = create_temp(names, folder, mode, out.temp_name);
  if (out.fd < 0) return failure();
  if ((mode & mask) != 0 && ::fchmod(out.fd, mode) != 0) {
    int error = failure();
    discard_atomic_output(out, folder);
    return error;
  }
  return 0;
}

int commit_atomic_output(atomic_output& out, temp_namer& names, int folder,
                         const std::string& name) {
  int error = 0;
  if (out.temp_name.empty()) {
    // A file of no name where no file has the name yet takes it at once:
    // there is no older file to keep.
    if (link_unnamed(out.fd, folder, name.c_str()) == 0) {
      error = close_temp(out);
      if (error != 0) ::unlinkat(folder, name.c_str(), 0);  // what it holds may be short
      return error;
    }
    error = errno == EEXIST ? name_unnamed(out, names, folder) : copy_unnamed(out, names, folder);
  }
  if (error == 0) error = close_temp(out);
  if (error == 0 && ::renameat(folder, out.temp_name.c_str(), folder, name.c_str()) != 0)
    error = failure();
  if (error != 0) discard_atomic_output(out, folder);
  out.temp_name.clear();
  return error;
}

void discard_atomic_output(atomic_output& out, int folder) {
  if (out.fd >= 0) ::close(out.fd);
  out.fd = -1;
  if (!out.temp_name.empty()) ::unlinkat(folder, out.temp_name.c_str(), 0);
  out.temp_name.clear();
}

bool is_abandoned_temp(int folder, const char* name) {
  long process = process_of(name);
  if (process == 0) return false;
  // A process of that number that lives may be its writer, still working.
  if (process == ::getpid() || ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM)
    return false;
  int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  // Not locked: its writer is gone (a lock goes with the process that held it).
  bool abandoned = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                   ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return abandoned;
}

}  // namespace pakto
