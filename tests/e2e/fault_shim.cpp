// Faults of the system, for the end-to-end cases: loaded into pakto with
// LD_PRELOAD, it does what the environment asks and nothing else.
//   PAKTO_FAIL_READ_PATH, PAKTO_FAIL_READ_AFTER: reads of that file ("-"
//     for standard input) deliver so many bytes, and every later read of
//     it fails with EIO.
//   PAKTO_FAIL_OUTPUT_CLOSE: closing a temporary output file (one made
//     with O_TMPFILE or O_CREAT | O_EXCL) fails with EIO, as NFS reports a
//     write it had put off; the descriptor is closed all the same.
//   PAKTO_FAIL_OUTPUT_WRITE: writes to such a file fail with ENOSPC.
//   PAKTO_INTERRUPT_AT: when that file name is opened, the process sends
//     itself SIGINT, as a user's Ctrl-C in the middle of a run.
//   PAKTO_SLOW_READS: each read of a file, not of standard input, takes
//     that many milliseconds more, as from a slow disk.
//   PAKTO_FAIL_UNLINK: removing a file fails with EACCES.
//   PAKTO_NO_UNNAMED_FILES: O_TMPFILE fails as on a file system without
//     files of no name.
//   PAKTO_FIFO_IN_PLACE_OF: just before that file name is opened for
//     reading, the file is replaced by a FIFO, as if that had happened
//     between the walk that saw it and the worker that opens it.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int failing_fd = -2;      // the descriptor of the failing input
long long delivered = 0;  // bytes read from it so far

const char* failing_path() { return getenv("PAKTO_FAIL_READ_PATH"); }

// Whether `path`, opened relative to `dir`, names the file `wanted`, a
// path from the working folder or one that ends the same.
bool names(int dir, const char* path, const char* wanted) {
  std::string full;
  if (path[0] != '/') {
    char folder[4096];
    ssize_t n = -1;
    if (dir == AT_FDCWD) {
      n = ::getcwd(folder, sizeof folder) ? static_cast<ssize_t>(std::strlen(folder)) : -1;
    } else {
      std::string link = "/proc/self/fd/" + std::to_string(dir);
      n = ::readlink(link.c_str(), folder, sizeof folder);
    }
    if (n < 0) return std::strcmp(path, wanted) == 0;
    full.assign(folder, static_cast<std::size_t>(n));
    full += "/";
  }
  full += path;
  std::string tail = wanted;
  if (tail.compare(0, 2, "./") == 0) tail.erase(0, 2);
  return full == tail || (full.size() > tail.size() &&
                          full.compare(full.size() - tail.size(), tail.size(), tail) == 0 &&
                          full[full.size() - tail.size() - 1] == '/');
}

int watch(int fd, int dir, const char* path) {
  const char* wanted = failing_path();
  if (fd >= 0 && wanted != nullptr && std::strcmp(wanted, "-") != 0 && names(dir, path, wanted)) {
    failing_fd = fd;
    delivered = 0;
  }
  return fd;
}

// The temporary output files open now, by descriptor.
constexpr int MOST_DESCRIPTORS = 65536;
std::atomic<bool> is_output[MOST_DESCRIPTORS];

bool asked(const char* variable) { return getenv(variable) != nullptr; }

bool output_fault(int fd, const char* variable) {
  return fd >= 0 && fd < MOST_DESCRIPTORS && is_output[fd].load() && asked(variable);
}

int opened(const char* name, int dir, const char* path, int flags, va_list args) {
  // A new file, named or not, comes with its permission bits.
  bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  mode_t mode = creates ? static_cast<mode_t>(va_arg(args, int)) : 0;
  const char* interrupted = getenv("PAKTO_INTERRUPT_AT");
  if (interrupted != nullptr && names(dir, path, interrupted)) ::kill(::getpid(), SIGINT);
  const char* swapped = getenv("PAKTO_FIFO_IN_PLACE_OF");
  if (!creates && (flags & O_DIRECTORY) == 0 && swapped != nullptr && names(dir, path, swapped) &&
      ::unlinkat(dir, path, 0) == 0)
    ::mkfifoat(dir, path, 0644);
  if ((flags & O_TMPFILE) == O_TMPFILE && asked("PAKTO_NO_UNNAMED_FILES")) {
    errno = EOPNOTSUPP;
    return -1;
  }
  auto real = reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, name));
  int fd = watch(real(dir, path, flags, mode), dir, path);
  bool temporary = (flags & O_TMPFILE) == O_TMPFILE || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  if (fd >= 0 && fd < MOST_DESCRIPTORS) is_output[fd].store(temporary);
  return fd;
}

}  // namespace

extern "C" {

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int fd = opened("openat", dir, path, flags, args);
  va_end(args);
  return fd;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int fd = opened("openat", AT_FDCWD, path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int fd = opened("openat", AT_FDCWD, path, flags, args);
  va_end(args);
  return fd;
}

int unlinkat(int dir, const char* path, int flags) {
  static auto real = reinterpret_cast<int (*)(int, const char*, int)>(dlsym(RTLD_NEXT, "unlinkat"));
  if (asked("PAKTO_FAIL_UNLINK")) {
    errno = EACCES;
    return -1;
  }
  return real(dir, path, flags);
}

ssize_t write(int fd, const void* from, size_t n) {
  static auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
  if (output_fault(fd, "PAKTO_FAIL_OUTPUT_WRITE")) {
    errno = ENOSPC;
    return -1;
  }
  return real(fd, from, n);
}

ssize_t read(int fd, void* to, size_t room) {
  static auto real = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(dlsym(RTLD_NEXT, "read"));
  if (const char* slow = getenv("PAKTO_SLOW_READS"); slow != nullptr && fd > 2)
    ::usleep(static_cast<useconds_t>(std::atoi(slow)) * 1000);
  const char* wanted = failing_path();
  bool failing = fd == failing_fd || (fd == 0 && wanted != nullptr && std::strcmp(wanted, "-") == 0);
  if (!failing) return real(fd, to, room);
  const char* after = getenv("PAKTO_FAIL_READ_AFTER");
  long long limit = after ? std::atoll(after) : 0;
  if (delivered >= limit) {
    errno = EIO;
    return -1;
  }
  if (static_cast<long long>(room) > limit - delivered)
    room = static_cast<size_t>(limit - delivered);
  ssize_t got = real(fd, to, room);
  if (got > 0) delivered += got;
  return got;
}

int close(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
  if (fd == failing_fd) failing_fd = -2;
  bool fails = output_fault(fd, "PAKTO_FAIL_OUTPUT_CLOSE");
  if (fd >= 0 && fd < MOST_DESCRIPTORS) is_output[fd].store(false);
  int closed = real(fd);
  if (!fails || closed != 0) return closed;
  errno = EIO;
  return -1;
}

}  // extern "C"
