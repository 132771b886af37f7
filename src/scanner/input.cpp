#include "scanner/input.h"

#include <cerrno>
#include <unistd.h>

namespace pakto {

namespace {

constexpr std::size_t BLOCK_SIZE = 64 * 1024;

unsigned char block[BLOCK_SIZE];
int input_fd = -1;     // -1: nothing more to read (memory input or ended)
bool read_failed = false;

}  // namespace

const unsigned char* in_pos = block;
const unsigned char* in_end = block;

int end_input() {
  input_fd = -1;
  in_pos = in_end = block;
  return -1;
}

int refill_input() {
  while (input_fd >= 0) {
    ssize_t got = ::read(input_fd, block, BLOCK_SIZE);
    if (got > 0) {
      in_pos = block;
      in_end = block + got;
      int c = take_from_block();
      if (c != BLOCK_EMPTY) return c;
      continue;  // a block of carriage returns only
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read_failed = true;
    break;
  }
  return end_input();
}

void open_input(int fd) {
  input_fd = fd;
  read_failed = false;
  in_pos = in_end = block;
}

void open_input_memory(const char* data, std::size_t size) {
  input_fd = -1;
  read_failed = false;
  in_pos = reinterpret_cast<const unsigned char*>(data);
  in_end = in_pos + size;
}

bool input_failed() { return read_failed; }

}  // namespace pakto
