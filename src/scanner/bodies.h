// The bodies of string literals and of brace comments, read by the
// scanner (comments.cpp) and beside the walk over plain tokens
// (plain_tokens.cpp) with the same functions: a literal the walk takes is
// the literal the scanner would read there. Each reads the window's bytes
// only; what the reading leaves (a newline, the window's end, a byte of
// another encoding) is for the caller, and the walk leaves all of it to the
// scanner.
#pragma once

#include "scanner/scan.h"

namespace pakto {

// How far the readers below may load from the first byte of their token:
// a token's longest text, then a step of a run (RUN_LOAD) that began
// before the limit, or the byte behind a quote.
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

// The end of a piece of a brace comment that holds only bytes below 0x80
// (no two-byte character, whose second byte might be its "}"), the piece
// beginning at `start` (its "{", or the first byte of a later line of the
// comment) and read from `from`: the byte behind its "}" (`closed`) or
// behind the newline that ends its line; or null when the piece is more
// than that: it holds a NUL (the window's end, or a byte of its own), a
// byte from 0x80 up or, where comments nest, a "{", or is longer than a
// token may be. A `nested` comment with no "{" in it closes at its first
// "}" too.
inline byte_ptr plain_brace_piece_end(byte_ptr start, byte_ptr from, bool nested, bool& closed) {
  const byte_ptr limit = start + MAX_TOKEN_LEN;
  const byte_ptr p =
      nested ? find_either_or_high(from, limit, '{', '}') : find_stop<true>(from, limit, '}');
  if (p >= limit) return nullptr;
  closed = *p == '}';
  return closed || *p == '\n' ? p + 1 : nullptr;
}

// The same for a piece of a paren comment, "(*" to "*)", read from `from`
// (behind the "(*", or the start of a later line): its closer's "*" must
// stand in the piece behind the opener, so that "(*)" does not close. A
// paren comment knows no two-byte characters; where comments nest, a "(*"
// in the piece makes it more than this reading.
inline byte_ptr plain_paren_piece_end(byte_ptr start, byte_ptr from, bool nested, bool& closed) {
  const byte_ptr limit = start + MAX_TOKEN_LEN;
  for (byte_ptr p = from;; ++p) {
    p = nested ? find_either(p, limit, '(', ')') : find_stop<false>(p, limit, ')');
    if (p >= limit || *p == 0 || (*p == '(' && p[1] == '*')) return nullptr;
    closed = *p == ')' && p > from && p[-1] == '*';
    if (closed || *p == '\n') return p + 1;
  }
}

// A piece of a comment of either kind, as above.
inline byte_ptr plain_piece_end(comment_kind kind, byte_ptr start, byte_ptr from, bool nested,
                                bool& closed) {
  return kind == BRACE_COMMENT ? plain_brace_piece_end(start, from, nested, closed)
                               : plain_paren_piece_end(start, from, nested, closed);
}

// The end of a line comment, "//" and the rest of its line, read from
// `start`: the byte behind the newline that ends it, or null when a NUL
// stands before that newline (the window's end, or a byte of the
// comment's own) or the comment is longer than a token may be. The
// scanner reads on through a NUL of the comment's own (read_to_line_end).
inline byte_ptr plain_line_comment_end(byte_ptr start) {
  const byte_ptr limit = start + MAX_TOKEN_LEN;
  const byte_ptr p = find_line_end(start + 2, limit);
  return p < limit && *p == '\n' ? p + 1 : nullptr;
}

// After a whole comment of one piece from `start` to `end`, "{...}" or
// "(*...*)": a directive that names a mode of the compiler ("{$mode
// objfpc}") sets how the comments after it are read (comments.cpp).
void note_mode_directive(scanner& s, byte_ptr start, byte_ptr end);

}  // namespace pakto
