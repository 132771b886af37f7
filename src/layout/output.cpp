#include "layout/output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pakto {

namespace {

void drain(output_buffer& out) {
  if (out.sink != nullptr) {
    out.sink->append(out.block, out.used);
  } else {
    const char* p = out.block;
    std::size_t left = out.used;
    while (left > 0 && !out.write_failed) {
      ssize_t done = out.write_bytes(out.fd, p, left);
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        out.write_failed = true;
        out.write_error = done < 0 ? errno : EIO;
        break;
      }
      p += done;
      left -= static_cast<std::size_t>(done);
    }
  }
  out.used = 0;
}

}  // namespace

char* reserve_output(output_buffer& out, std::size_t n) {
  if (OUTPUT_BLOCK - out.used < n) drain(out);
  if (OUTPUT_BLOCK - out.used < n) return nullptr;
  return out.block + out.used;
}

void write_output(output_buffer& out, const char* bytes, std::size_t n) {
  while (n > 0) {
    if (out.used == OUTPUT_BLOCK) drain(out);
    std::size_t chunk = OUTPUT_BLOCK - out.used < n ? OUTPUT_BLOCK - out.used : n;
    std::memcpy(out.block + out.used, bytes, chunk);
    out.used += chunk;
    bytes += chunk;
    n -= chunk;
  }
}

void write_newline(output_buffer& out) {
  if (out.used == OUTPUT_BLOCK) drain(out);
  out.block[out.used++] = '\n';
}

void restart_output(output_buffer& out, int fd) {
  out.fd = fd;
  out.used = 0;
  out.write_failed = false;
  out.write_error = 0;
}

bool flush_output(output_buffer& out) {
  drain(out);
  return !out.write_failed;
}

}  // namespace pakto
