#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "layout/layout.h"

namespace pakto {

namespace {

constexpr std::size_t BUFFER_SIZE = 64 * 1024;

char buffer[BUFFER_SIZE];
std::size_t used = 0;
bool write_failed = false;
std::string* sink = nullptr;

void drain() {
  if (sink != nullptr) {
    sink->append(buffer, used);
  } else {
    const char* p = buffer;
    std::size_t left = used;
    while (left > 0 && !write_failed) {
      ssize_t done = ::write(STDOUT_FILENO, p, left);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        write_failed = true;  // the rest of the run's output goes nowhere
        break;
      }
      p += done;
      left -= static_cast<std::size_t>(done);
    }
  }
  used = 0;
}

}  // namespace

void write_output(const char* bytes, std::size_t n) {
  while (n > 0) {
    if (used == BUFFER_SIZE) drain();
    std::size_t chunk = BUFFER_SIZE - used < n ? BUFFER_SIZE - used : n;
    std::memcpy(buffer + used, bytes, chunk);
    used += chunk;
    bytes += chunk;
    n -= chunk;
  }
}

void write_blanks(int n) {
  for (; n > 0; --n) {
    if (used == BUFFER_SIZE) drain();
    buffer[used++] = ' ';
  }
}

void write_newline() {
  if (used == BUFFER_SIZE) drain();
  buffer[used++] = '\n';
}

bool flush_output() {
  drain();
  return !write_failed;
}

void capture_output(std::string* to) {
  drain();
  sink = to;
  write_failed = false;
}

}  // namespace pakto
