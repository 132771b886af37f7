/*
 * Gathers bytes in one block, and drain decides where they go: to the string, into a count of
 * bytes matching an older file, or to the descriptor. The first mismatch has the matched prefix
 * copied from the older file before the new block, which keeps the order. After a failed write,
 * blocks bound for the descriptor are still emptied but their bytes dropped, so callers can go on
 * and check at the flush.
 */
#include "layout/output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pakto {

namespace {

void write_all(output_buffer& out, const char* p, std::size_t left) {
  while (left > 0 && !out.write_failed) {
    ssize_t done = out.write_bytes(out.fd, p, left);
    if (done < 0 && errno == EINTR) continue;
    // A return of 0 leaves errno unset, so it counts as EIO; retrying it could loop forever.
    if (done <= 0) {
      out.write_failed = true;
      out.write_error = done < 0 ? errno : EIO;
      break;
    }
    p += done;
    left -= static_cast<std::size_t>(done);
  }
}

// Whether the block agrees with the older file at the same place.
bool agrees(output_buffer& out) {
  // Output running past the older file's end differs, even if all before it matched.
  if (out.agreed + static_cast<off_t>(out.used) > out.older_size) return false;
  ssize_t got = ::pread(out.older_fd, out.older_block, out.used, out.agreed);
  return got == static_cast<ssize_t>(out.used) && std::memcmp(out.older_block, out.block, out.used) == 0;
}

// The bytes that agreed are written after all: the output differs.
void write_agreed(output_buffer& out) {
  // Set first, so later drains go straight to fd and the prefix is copied only once.
  out.differs = true;
  for (off_t at = 0; at < out.agreed && !out.write_failed;) {
    std::size_t want = static_cast<std::size_t>(
        out.agreed - at < static_cast<off_t>(OUTPUT_BLOCK) ? out.agreed - at : OUTPUT_BLOCK);
    ssize_t got = ::pread(out.older_fd, out.older_block, want, at);
    if (got <= 0) {
      out.write_failed = true;
      out.write_error = got < 0 ? errno : EIO;
      break;
    }
    write_all(out, out.older_block, static_cast<std::size_t>(got));
    at += got;
  }
}

void drain(output_buffer& out) {
  if (out.sink != nullptr) {
    out.sink->append(out.block, out.used);
  } else if (out.older_fd >= 0 && !out.differs && agrees(out)) {
    out.agreed += static_cast<off_t>(out.used);
  } else {
    if (out.older_fd >= 0 && !out.differs) write_agreed(out);
    write_all(out, out.block, out.used);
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
    // A full block waits here until another byte comes.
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
  // With no older file, older_size is not read, so its old value may stay.
  out.older_fd = -1;
  out.agreed = 0;
  out.differs = false;
}

void compare_output(output_buffer& out, int older, off_t size) {
  out.older_fd = older;
  out.older_size = size;
  out.agreed = 0;
  out.differs = false;
}

bool output_is_older_file(output_buffer& out) {
  if (out.older_fd < 0 || out.differs) return false;
  // agreed counts drained blocks only, hence the flush beforehand. With 70000 bytes agreed of an
  // older 100000, write_agreed copies 65536, then 4464, if no read falls short.
  if (out.agreed == out.older_size) return true;
  write_agreed(out);  // the older file is longer: the output is only its start
  return false;
}

bool flush_output(output_buffer& out) {
  drain(out);
  return !out.write_failed;
}

}  // namespace pakto
