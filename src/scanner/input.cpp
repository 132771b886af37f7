/*
 * Refills the scanner's block with cleaned bytes. open_input resets the state and makes the first
 * fill; each fill moves the unread bytes to the front, then alternates reading and cleaning until
 * INPUT_WINDOW bytes are there or the source has ended, and last sets the window's marks. Line
 * starts are worked out from the block and its offset, both counted in cleaned bytes.
 */
#include "scanner/input.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pakto {

namespace {

// Up to `room` bytes of the source into `to`; 0 once the source has ended.
std::size_t read_source(input_window& in, unsigned char* to, std::size_t room) {
  if (in.bytes_left == 0) return 0;
  for (;;) {
    ssize_t got = in.read_bytes(in.fd, to, room);
    if (got >= 0) {
      if (in.bytes_left != UINT64_MAX) {
        const auto taken = static_cast<uint64_t>(got);
        // A file that grew can give more than was expected: with 10 left and 15 read this stores
        // 0, where a plain subtraction would wrap round.
        in.bytes_left = taken >= in.bytes_left ? 0 : in.bytes_left - taken;  // it may have grown
      }
      return static_cast<std::size_t>(got);
    }
    if (errno == EINTR) continue;
    in.read_failed = true;
    in.read_error = errno;
    // The caller sees the same 0 as at the end of the source; only read_failed tells the two
    // apart.
    return 0;
  }
}

// Makes n freshly read bytes clean text: the stream ends at a Ctrl-Z; a
// carriage return before a newline is dropped, and any other becomes a
// newline. Returns how many bytes are left.
std::size_t clean(input_window& in, unsigned char* bytes, std::size_t n) {
  if (void* stop = std::memchr(bytes, 0x1A, n)) {
    n = static_cast<std::size_t>(static_cast<unsigned char*>(stop) - bytes);
    in.source_ended = true;
  }
  const unsigned char* from = bytes;
  const unsigned char* end = bytes + n;
  if (in.after_carriage_return && from != end && *from == '\n') ++from;
  // The flag holds for one read: "a\r" gives "a\n" and sets it, then "\nb" gives just "b".
  in.after_carriage_return = false;
  const unsigned char* cr = static_cast<const unsigned char*>(
      std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
  if (cr == nullptr && from == bytes) return n;
  unsigned char* to = bytes;
  if (cr == nullptr) cr = end;
  for (;;) {
    std::size_t run = static_cast<std::size_t>(cr - from);
    std::memmove(to, from, run);
    to += run;
    if (cr == end) break;
    *to++ = '\n';
    from = cr + 1;
    if (from == end) {
      in.after_carriage_return = true;
      break;
    }
    if (*from == '\n') ++from;
    cr = static_cast<const unsigned char*>(
        std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
    if (cr == nullptr) cr = end;
  }
  return static_cast<std::size_t>(to - bytes);
}

void set_window(input_window& in, byte_ptr pos, unsigned char* end) {
  in.pos = pos;
  in.end = end;
  std::memset(end, 0, INPUT_SLACK);
  in.refill_mark = in.source_ended ? end : end - INPUT_WINDOW;
  // open_input does not reset this count, so a new stream's first fill changes it too.
  ++in.fills;
}

}  // namespace

void open_input(input_window& in, int fd, uint64_t size) {
  in.fd = fd;
  in.bytes_left = size;
  in.source_ended = false;
  in.read_failed = false;
  in.read_error = 0;
  in.after_carriage_return = false;
  in.pos = in.end = in.block;
  in.block_offset = 0;
  in.line_start_before_block = 0;
  fill_window(in);
}

uint64_t line_start_of(const input_window& in, byte_ptr p) {
  const void* newline = memrchr(in.block, '\n', static_cast<std::size_t>(p - in.block));
  if (newline == nullptr) return in.line_start_before_block;
  return in.block_offset +
         static_cast<uint64_t>(static_cast<byte_ptr>(newline) + 1 - in.block);
}

void fill_window(input_window& in) {
  // This must come before the offset and the bytes move, as it needs both: with "ab\ncd" at offset
  // 0 and pos at the "d", the line start is 3 and the new offset 4.
  in.line_start_before_block = line_start_of(in, in.pos);
  in.block_offset += static_cast<uint64_t>(in.pos - in.block);
  std::size_t kept = static_cast<std::size_t>(in.end - in.pos);
  std::memmove(in.block, in.pos, kept);
  unsigned char* end = in.block + kept;
  // Fewer than INPUT_WINDOW bytes are held whenever a read starts, so READ_SIZE more still leave
  // the slack free.
  while (!in.source_ended && end - in.block < INPUT_WINDOW) {
    std::size_t got = read_source(in, end, READ_SIZE);
    if (got == 0) {
      in.source_ended = true;
      break;
    }
    end += clean(in, end, got);
  }
  set_window(in, in.block, end);
}


}  // namespace pakto
