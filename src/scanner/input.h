// The input stream, read in text mode through one block buffer: carriage
// returns are dropped wherever they stand; a byte 0x1A (Ctrl-Z) ends the
// stream as if the file ended there; a failing read ends it too and is
// remembered so the driver can report it.
//
// The scanner sees the stream as a window of clean bytes in the block. Before
// each token the window is topped up, so that it holds at least
// INPUT_WINDOW bytes, or everything up to the end of the stream. A token is
// shorter than the window, so it lies whole in the block, and the scanners
// walk it with a plain pointer: no bounds test on the way, no refill inside a
// token, and the token text is the input bytes themselves.
#pragma once

#include <cstddef>

namespace pakto {

// Bytes a token may need in front of it: its longest text and the byte
// behind, with room to spare.
constexpr std::ptrdiff_t INPUT_WINDOW = 2048;
// Bytes readable behind in_end, so that runs can be tested sixteen at a
// time; the first of them is always a NUL.
constexpr std::ptrdiff_t INPUT_SLACK = 64;

// The window: in_pos is the next byte not yet taken into a token, in_end the
// end of the bytes read so far. *in_end is a NUL, so a run of bytes of any
// class but NUL stops there by itself; a NUL at in_end is the end of what is
// read, one before it is data.
extern const unsigned char* in_pos;
extern const unsigned char* in_end;
// in_pos beyond this means the window needs topping up; it is in_end once
// the stream has ended, which in_pos never passes.
extern const unsigned char* refill_mark;

// Starts reading an open file descriptor from its current position.
void open_input(int fd);
// Starts reading a byte string held in memory; the bytes must outlive the
// stream and are never written.
void open_input_memory(const char* data, std::size_t size);
// True when the stream ended because a read failed rather than at its end.
bool input_failed();

// Moves the unread bytes to the front of the block and reads behind them
// until the window is full or the stream has ended. Kept out of line: it
// runs once a block.
void fill_window();

// Makes sure the window holds INPUT_WINDOW bytes or the rest of the stream.
inline void top_up_window() {
  if (in_pos > refill_mark) fill_window();
}

// True when in_end is the end of the stream: nothing more will be read.
inline bool at_stream_end() { return refill_mark == in_end; }

}  // namespace pakto
