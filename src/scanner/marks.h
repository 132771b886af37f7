// Stage 1 of the token path: bit masks over the whole input window that
// tell, 64 bytes to a word, where the plain tokens of code begin and end,
// and which tokens only the scanner can read. Plain tokens are the common
// case of code: words, decimal integers, and symbols of one or two
// characters. Everything else (comments, literals, numbers with a
// fraction, an exponent or a letter suffix, the bytes of other encodings,
// pairs of symbols that chain) is marked slow, and the scanner reads it, so
// that the scanner stays the one definition of every rule; the masks only
// find the plain tokens faster than it would.
//
// The work has two steps. A kernel sorts every byte into a few sets (word
// bytes, digits, white space, the symbol characters of the pairs, the bytes
// that begin slow tokens), as one mask per set per 64 bytes, with vector
// instructions where the processor has them (kernels.h). The rules of
// marks.cpp then combine the sets into the marks, with shifts and adds on
// whole masks: no branch depends on the bytes.
#pragma once

#include <cstdint>

#include "scanner/input.h"

namespace pakto {

// Marks are kept for every 64 bytes the window can hold, and a word more:
// a kernel's last block reaches behind `end`, into the slack.
constexpr int MARK_WORDS = static_cast<int>((INPUT_WINDOW + READ_SIZE) / 64) + 4;

struct window_marks {
  // Bit i of word k is the byte base + 64 * k + i.
  uint64_t starts[MARK_WORDS];    // the first byte of a token
  uint64_t bounds[MARK_WORDS];    // starts and white space: a token runs to the next
  uint64_t slow[MARK_WORDS];      // a byte whose token the scanner must read
  uint64_t newlines[MARK_WORDS] = {};  // for the line count; read a word behind the marked ones
  byte_ptr base = nullptr;
  // A walk (plain_tokens.h) takes tokens that begin before this offset
  // from the base: the part of the window that holds every byte of its
  // tokens.
  std::size_t walk_limit = 0;
  // The same as the last word of starts a walk reads and the starts of it
  // that lie before the limit.
  std::size_t walk_last_word = 0;
  uint64_t walk_last_starts = 0;
  // The input window's fill the marks were made on: once it moves or
  // grows, they are stale.
  uint32_t fill = 0;
};

// A kernel (kernels.h): sorts the bytes of whole blocks into sets.
struct byte_sets;
using set_kernel = void (*)(const unsigned char* from, int blocks, bool modula, byte_sets* out);

// The fastest kernel this processor runs, and whether it is a vector
// kernel with byte shuffles (AVX2), whose marks are cheap enough to pay
// for a run of plain tokens: the others look their tables up a byte at a
// time.
set_kernel chosen_kernel();
bool kernel_shuffles_bytes();

// Which rules the marks follow.
struct mark_options {
  bool modula_mode = false;
  bool blank_lines = false;  // a token after a blank line is slow: the scanner reports the line
};

// Marks the window from its next byte to its end (and the NUL there) with
// the kernel; the next byte must begin a token or white space. Reads the
// bytes from the end on up to MARKS_READ_FROM_END, in the window's slack:
// its last block of 64 begins at the end at the latest, and the sets of the
// block behind it are made too, each with the byte behind it.
constexpr std::ptrdiff_t MARKS_READ_FROM_END = 2 * 64 + 1;
void mark_window(window_marks& marks, const input_window& in, mark_options options,
                 set_kernel kernel);

}  // namespace pakto
