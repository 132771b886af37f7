// Makes reads of one input fail, for the end-to-end cases: loaded into pakto
// with LD_PRELOAD, it lets reads of the file named by PAKTO_FAIL_READ_PATH
// ("-" for standard input) deliver PAKTO_FAIL_READ_AFTER bytes, and fails
// every later read of it with EIO. Nothing else changes.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

namespace {

int failing_fd = -2;      // the descriptor of the failing input
long long delivered = 0;  // bytes read from it so far

const char* failing_path() { return getenv("PAKTO_FAIL_READ_PATH"); }

int watch(int fd, const char* path) {
  const char* wanted = failing_path();
  if (fd >= 0 && wanted != nullptr && std::strcmp(path, wanted) == 0) {
    failing_fd = fd;
    delivered = 0;
  }
  return fd;
}

int opened(const char* name, int dir, const char* path, int flags, va_list args) {
  // A new file, named or not, comes with its permission bits.
  bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  mode_t mode = creates ? static_cast<mode_t>(va_arg(args, int)) : 0;
  auto real = reinterpret_cast<int (*)(int, const char*, int, ...)>(dlsym(RTLD_NEXT, name));
  return watch(real(dir, path, flags, mode), path);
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

ssize_t read(int fd, void* to, size_t room) {
  static auto real = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(dlsym(RTLD_NEXT, "read"));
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
  return real(fd);
}

}  // extern "C"
