#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "layout/layout.h"

namespace pakto {

namespace {

constexpr std::size_t OUTPUT_BLOCK = 64 * 1024;

char out_block[OUTPUT_BLOCK];
std::size_t out_used = 0;

bool write_failed = false;
std::string* sink = nullptr;

void drain() {
  if (sink != nullptr) {
    sink->append(out_block, out_used);
  } else {
    const char* p = out_block;
    std::size_t left = out_used;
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
  out_used = 0;
}

}  // namespace

char* reserve_output(std::size_t n) {
  if (OUTPUT_BLOCK - out_used < n) drain();
  if (OUTPUT_BLOCK - out_used < n) return nullptr;
  return out_block + out_used;
}

void commit_output(std::size_t n) { out_used += n; }

void write_output(const char* bytes, std::size_t n) {
  while (n > 0) {
    if (out_used == OUTPUT_BLOCK) drain();
    std::size_t chunk = OUTPUT_BLOCK - out_used < n ? OUTPUT_BLOCK - out_used : n;
    std::memcpy(out_block + out_used, bytes, chunk);
    out_used += chunk;
    bytes += chunk;
    n -= chunk;
  }
}

void write_blanks(int n) {
  for (; n > 0; --n) {
    if (out_used == OUTPUT_BLOCK) drain();
    out_block[out_used++] = ' ';
  }
}

void write_newline() {
  if (out_used == OUTPUT_BLOCK) drain();
  out_block[out_used++] = '\n';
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
