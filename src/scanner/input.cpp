#include "scanner/input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pakto {

namespace {

constexpr std::size_t READ_SIZE = 64 * 1024;

// The kept bytes of the window at the front, then a read's worth, then the
// slack behind in_end.
unsigned char block[INPUT_WINDOW + READ_SIZE + INPUT_SLACK];

// Where bytes come from: a file descriptor, or a string in memory.
int input_fd = -1;
const char* memory_pos = nullptr;
std::size_t memory_left = 0;
bool source_ended = true;  // no more bytes will come from the source
bool read_failed = false;

// Up to `room` bytes of the source into `to`; 0 once the source has ended.
std::size_t read_source(unsigned char* to, std::size_t room) {
  if (input_fd < 0) {
    std::size_t n = std::min(room, memory_left);
    if (n == 0) return 0;
    std::memcpy(to, memory_pos, n);
    memory_pos += n;
    memory_left -= n;
    return n;
  }
  for (;;) {
    ssize_t got = ::read(input_fd, to, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    read_failed = true;
    return 0;
  }
}

// Makes n freshly read bytes clean text: the stream ends at a Ctrl-Z, and
// carriage returns are dropped. Returns how many bytes are left.
std::size_t clean(unsigned char* bytes, std::size_t n) {
  if (void* stop = std::memchr(bytes, 0x1A, n)) {
    n = static_cast<std::size_t>(static_cast<unsigned char*>(stop) - bytes);
    source_ended = true;
  }
  unsigned char* cr = static_cast<unsigned char*>(std::memchr(bytes, '\r', n));
  if (cr == nullptr) return n;
  unsigned char* to = cr;
  for (const unsigned char* from = cr; from != bytes + n; ++from)
    if (*from != '\r') *to++ = *from;
  return static_cast<std::size_t>(to - bytes);
}

void set_window(const unsigned char* pos, unsigned char* end) {
  in_pos = pos;
  in_end = end;
  std::memset(end, 0, INPUT_SLACK);
  refill_mark = source_ended ? end : end - INPUT_WINDOW;
}

void start(int fd, const char* data, std::size_t size) {
  input_fd = fd;
  memory_pos = data;
  memory_left = size;
  source_ended = false;
  read_failed = false;
  in_pos = in_end = block;
  fill_window();
}

}  // namespace

const unsigned char* in_pos = block;
const unsigned char* in_end = block;
const unsigned char* refill_mark = block;

void fill_window() {
  std::size_t kept = static_cast<std::size_t>(in_end - in_pos);
  std::memmove(block, in_pos, kept);
  unsigned char* end = block + kept;
  while (!source_ended && end - block < INPUT_WINDOW) {
    std::size_t got = read_source(end, READ_SIZE);
    if (got == 0) {
      source_ended = true;
      break;
    }
    end += clean(end, got);
  }
  set_window(block, end);
}

void open_input(int fd) { start(fd, nullptr, 0); }

void open_input_memory(const char* data, std::size_t size) {
  start(-1, data, size);
}

bool input_failed() { return read_failed; }

}  // namespace pakto
