// The input stream, read in text mode through one block buffer: a line may
// end in a carriage return and a newline (DOS), a newline alone (Unix) or
// a carriage return alone (old Mac editors), and the scanner sees a newline
// for each; a byte 0x1A (Ctrl-Z) ends the stream as if the file ended
// there; a failing read ends it too and is remembered so the driver can
// report it.
//
// The scanner sees the stream as a window of clean bytes in the block. Before
// each token the window is topped up, so that it holds at least
// INPUT_WINDOW bytes, or everything up to the end of the stream. A token is
// shorter than the window, so it lies whole in the block, and the scanners
// walk it with a plain pointer: no bounds test on the way, no refill inside a
// token, and the token text is the input bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/types.h>
#include <unistd.h>

namespace pakto {

using byte_ptr = const unsigned char*;

// Bytes a token may need in front of it: its longest text and the byte
// behind, with room to spare.
constexpr std::ptrdiff_t INPUT_WINDOW = 2048;
// Bytes readable behind `end`, so that runs can be tested sixteen at a
// time and the marks of the window made 64 at a time; all of them are NUL.
constexpr std::ptrdiff_t INPUT_SLACK = 192;
constexpr std::size_t READ_SIZE = 64 * 1024;

struct input_window {
  // The window: `pos` is the next byte not yet taken into a token, `end` the
  // end of the bytes read so far. *end is a NUL, so a run of bytes of any
  // class but NUL stops there by itself; a NUL at `end` is the end of what
  // is read, one before it is data.
  byte_ptr pos = block;
  byte_ptr end = block;
  // `pos` beyond this means the window needs topping up; it is `end` once
  // the stream has ended, which `pos` never passes.
  byte_ptr refill_mark = block;

  int fd = -1;               // where the bytes come from
  // How they are read: ::read, unless a test puts a function of the same
  // interface here (to read in short pieces, or to fail). Called once a
  // block.
  ssize_t (*read_bytes)(int fd, void* to, std::size_t room) = ::read;
  bool source_ended = true;  // no more bytes will come from the source
  // Bytes the source holds yet, where that is known (a regular file): the
  // read that would only find its end is not made.
  uint64_t bytes_left = UINT64_MAX;
  uint32_t fills = 0;        // counts the fills: what was worked out of the window before is stale
  bool read_failed = false;
  int read_error = 0;        // the errno of the failed read
  // Where the block stands in the stream (after cleaning): the bytes of
  // it before block[0], and where the last line that began before block[0]
  // began. Kept once a fill, for a source map's columns.
  uint64_t block_offset = 0;
  uint64_t line_start_before_block = 0;
  // The last read ended with a carriage return, already a newline: a
  // newline at the start of the next read belongs to it.
  bool after_carriage_return = false;

  // The kept bytes of the window at the front, then a read's worth, then
  // the slack behind `end`.
  unsigned char block[INPUT_WINDOW + READ_SIZE + INPUT_SLACK] = {};

  input_window() = default;
  input_window(const input_window&) = delete;
  input_window& operator=(const input_window&) = delete;
};

// Where the line that holds the byte at p began, as an offset in the
// stream: behind the last newline before p.
uint64_t line_start_of(const input_window& in, byte_ptr p);

// Starts reading an open file descriptor from its current position; `size`
// is how many bytes it holds from there, when that is known.
void open_input(input_window& in, int fd, uint64_t size = UINT64_MAX);

// Moves the unread bytes to the front of the block and reads behind them
// until the window is full or the stream has ended. Kept out of line: it
// runs once a block.
void fill_window(input_window& in);

// Makes sure the window holds INPUT_WINDOW bytes or the rest of the stream.
inline void top_up_window(input_window& in) {
  if (in.pos > in.refill_mark) fill_window(in);
}

// The byte at p, a byte of the window already read, to write over: a line
// of an assembler block is squeezed in place, over its own bytes.
inline unsigned char* writable(input_window& in, byte_ptr p) {
  return in.block + (p - in.block);
}

// True when `end` is the end of the stream: nothing more will be read.
inline bool at_stream_end(const input_window& in) {
  return in.refill_mark == in.end;
}

}  // namespace pakto
