// Standard output, through one block buffer. A failed write is remembered:
// flush_output tells whether everything written so far reached the file.
#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace pakto {

constexpr std::size_t OUTPUT_BLOCK = 64 * 1024;

struct output_buffer {
  output_buffer() = default;
  output_buffer(const output_buffer&) = delete;
  output_buffer& operator=(const output_buffer&) = delete;

  int fd = 1;                    // where the bytes go: standard output...
  std::string* sink = nullptr;   // ...or, when set, the end of this string
  // How bytes are written to fd: ::write, unless a test puts a function of
  // the same interface here (to write in short pieces, or to fail). Called
  // once a block.
  ssize_t (*write_bytes)(int fd, const void* from, std::size_t n) = ::write;
  bool write_failed = false;     // the rest of the run's output goes nowhere
  int write_error = 0;           // the errno of the failed write
  std::size_t used = 0;
  char block[OUTPUT_BLOCK];

  // An older file the output may come out the same as (see
  // compare_output), or -1.
  int older_fd = -1;
  off_t older_size = 0;
  off_t agreed = 0;      // bytes so far, all as the older file has them, none written yet
  bool differs = false;  // a byte differed: everything is written from then on
  char older_block[OUTPUT_BLOCK];
};

void write_output(output_buffer& out, const char* bytes, std::size_t n);
void write_newline(output_buffer& out);
// Room for at least n bytes at the end of the output block, which stays
// valid until the next write; commit_output then takes n of them. Null when
// n bytes do not fit into an empty block.
char* reserve_output(output_buffer& out, std::size_t n);
inline void commit_output(output_buffer& out, std::size_t n) { out.used += n; }
// Points the buffer at fd with nothing in it and no failed write.
void restart_output(output_buffer& out, int fd);
// From now on, each block is compared with the bytes of the older file
// `older` (of `size` bytes) at the same place, the file read once as the
// output is made; while they agree, nothing is written to fd. Once they
// differ, what agreed is copied from the older file first.
void compare_output(output_buffer& out, int older, off_t size);
// After flush_output: true when the output is the older file, byte for
// byte, and nothing was written; else it makes sure fd holds all of it
// (false also when that fails: see write_failed).
bool output_is_older_file(output_buffer& out);
// Writes out what the block holds; false once any write has failed.
bool flush_output(output_buffer& out);

}  // namespace pakto
