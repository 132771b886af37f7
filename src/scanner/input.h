// The input stream: a block-buffered reader in text mode with a one-byte
// push-back. Carriage returns are dropped wherever they stand; a byte 0x1A
// (Ctrl-Z) ends the stream as if the file ended there; a failing read ends it
// too and is remembered so the driver can report it.
#pragma once

#include <cstddef>

namespace pakto {

// The unread part of the current block. Exposed only so that read_char can
// be inlined into the scanner's loops; nothing else touches them.
extern const unsigned char* in_pos;
extern const unsigned char* in_end;

int refill_input();  // reads blocks until one yields a character; -1 at the end
int end_input();     // marks the stream ended for good; returns -1

// Starts reading an open file descriptor from its current position.
void open_input(int fd);
// Starts reading a byte string held in memory; the bytes must outlive the
// stream and are never written.
void open_input_memory(const char* data, std::size_t size);
// True when the stream ended because a read failed rather than at its end.
bool input_failed();

constexpr int BLOCK_EMPTY = -2;

// The next character of the current block, -1 at a Ctrl-Z, or BLOCK_EMPTY.
inline int take_from_block() {
  while (in_pos != in_end) {
    unsigned char c = *in_pos++;
    if (c > 0x1A) return c;  // the common case: one test
    if (c == '\r') continue;
    if (c == 0x1A) return end_input();
    return c;
  }
  return BLOCK_EMPTY;
}

// The next character of the stream, or -1 once it has ended.
inline int read_char() {
  int c = take_from_block();
  return c != BLOCK_EMPTY ? c : refill_input();
}

// Gives back the character read last, so that the next read_char returns it
// again. The byte is still in the block: it was just read from there.
inline void unread_char(int c) {
  if (c >= 0) --in_pos;
}

}  // namespace pakto
