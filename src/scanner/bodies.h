// The body of a string literal, read by the scanner (comments.cpp), the
// assembler block and beside the walk over plain tokens (plain_tokens.cpp)
// with the same function, so that a literal the walk takes is the literal
// the scanner would read there; and the search a line comment's reader
// (readers.h) runs on. Each reads the window's bytes only; what the
// reading leaves (a newline, the window's end, a byte of another encoding)
// is for the caller, and the walk leaves all of it to the scanner.
#pragma once

#include "scanner/scan.h"

namespace pakto {

// How far the readers of bodies, here and in readers.h, may load from the
// first byte of their token: a token's longest text, then a step of a run
// (RUN_LOAD) that began before the limit, or the byte behind a quote or a
// "(" that stands before it.
constexpr int BODY_READ_FROM_START = MAX_TOKEN_LEN + RUN_LOAD;

// The first newline or NUL from p on, or `limit` when none stands before
// it: where the text of a line comment stops.
inline byte_ptr find_line_end(byte_ptr p, byte_ptr limit) { return find_stop<false>(p, limit, '\n'); }

// Reads the body of a string literal on one line from p, the byte behind
// its opening quote: true with p at its closing quote, or false with p at
// the first byte the reading leaves to its caller: `limit` (the literal is
// too long), a newline, or a NUL (the window's end, or a byte of the
// text's own, behind which the caller may read on). With `doubling`
// (Pascal) a doubled quote stands for one quote; both bytes stay.
inline bool read_string_body(byte_ptr& p, byte_ptr limit, unsigned char quote, bool doubling) {
  for (;;) {
    if (*p == quote) {
      if (!doubling || p[1] != quote) return true;
      ++p;  // the first of a doubled quote; the second is a byte of the text
    }
    if (p >= limit || *p == '\n' || *p == 0) return false;
    p = find_stop<false>(p + 1, limit, static_cast<char>(quote));
  }
}

// Whether the apostrophe at `start` opens a literal of many lines: "'''"
// and nothing but blanks and tabs behind it on its line (Delphi).
inline bool opens_triple_quoted(byte_ptr start) {
  if (start[1] != '\'' || start[2] != '\'') return false;
  return *skip_blanks_and_tabs(start + 3) == '\n';
}

// After a whole comment of one piece from `start` to `end`, "{...}" or
// "(*...*)": a directive that names a mode of the compiler ("{$mode
// objfpc}") sets how the comments after it are read (comments.cpp).
void note_mode_directive(scanner& s, byte_ptr start, byte_ptr end);

}  // namespace pakto
