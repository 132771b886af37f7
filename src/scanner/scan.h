// What the scanners behind next_token share: the character classes, the
// scanning routines of each kind of token, and the steps that find where a
// run of plain bytes ends in the input window. Every run stops at the NUL
// behind the window at the latest, so none needs a bounds test; where the
// block has sixteen bytes to spare behind the window's end, a run is tested
// sixteen bytes at a step. The ends of runs follow no pattern, and one test
// per sixteen bytes is cheaper than a guess per byte.
#pragma once

#include <array>
#include <cstdint>

#include "scanner/simd.h"

#include "scanner/scanner.h"

namespace pakto {

// Character classes, by table: the scanner asks them for every byte it
// looks at one at a time.
enum : uint8_t {
  CC_SPACE_OR_NUL = 1 << 0, // 0x09..0x0D, blank, or NUL: maybe the window's end
  CC_HIGH = 1 << 1,         // 0x80 and up: in Pascal code part of an identifier
  CC_DIGIT = 1 << 2,        // 0-9
  CC_HEX = 1 << 3,          // 0-9 A-F a-f
  CC_WORD = 1 << 4,         // letter, digit or "_": continues an identifier
  CC_WORD_START = 1 << 5,   // letter or "_": begins an identifier
  CC_LEAD = 1 << 6,         // Shift-JIS lead byte: 0x81..0x9F, 0xE0..0xFC
  CC_BLANK = 1 << 7,        // white space but the newline
};
extern const std::array<uint8_t, 256> char_class;

inline bool has_class(unsigned char c, uint8_t cls) {
  return (char_class[c] & cls) != 0;
}
inline bool is_digit(unsigned char c) { return has_class(c, CC_DIGIT); }
// The classes of the bytes that begin and that continue an identifier: in
// Pascal every byte from 0x80 up is one, a byte of a UTF-8 character or of
// a code page's letter ("Ärger", "Größe"); in Modula-2 none is.
inline uint8_t word_start_classes(bool modula) {
  return modula ? CC_WORD_START : CC_WORD_START | CC_HIGH;
}
inline uint8_t word_classes(bool modula) { return modula ? CC_WORD : CC_WORD | CC_HIGH; }
inline bool is_hex_digit(unsigned char c) { return has_class(c, CC_HEX); }
inline bool is_lead_byte(unsigned char c) { return has_class(c, CC_LEAD); }
// The bytes that may follow a Shift-JIS lead byte as its second half.
inline bool is_trail_byte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// True when the bytes from `from` up to `to` are well-formed UTF-8: no
// overlong form, no surrogate, nothing above U+10FFFF, every sequence
// complete.
bool is_well_formed_utf8(byte_ptr from, byte_ptr to);

// Tracks whether the next byte is the trail byte of a two-byte character.
struct trail_flag {
  bool on = false;
  // A byte outside the trail range after a lead byte is read as usual:
  // the lead byte stood alone.
  void step(unsigned char c) { on = on && is_trail_byte(c) ? false : is_lead_byte(c); }
};

// Makes the bytes from start to end the current token and reads on behind
// them.
inline void set_token(scanner& s, byte_ptr start, byte_ptr end) {
  s.text = reinterpret_cast<const char*>(start);
  s.len = static_cast<int>(end - start);
  s.input.pos = end;
}

// The token that ends the stream.
token_kind end_of_input(scanner& s);

// Skips white space from p on, reading on through the end of the window.
// Returns true when a newline gave a blank-line token, which is then the
// current token.
bool skip_white_space_from(scanner& s, byte_ptr p);

// Skips the white space before a token, counting lines, as above. No white
// space, or a single blank, is the most common case by far, and is taken in
// two tests. They are branches on purpose: the processor guesses them well
// and scans on while the bytes are still being loaded.
inline bool skip_white_space(scanner& s) {
  byte_ptr p = s.input.pos;
  if (*p == ' ') ++p;
  if (!has_class(*p, CC_SPACE_OR_NUL)) {
    s.input.pos = p;
    return false;
  }
  return skip_white_space_from(s, p);
}

// The scanners behind next_token. Each is handed the first byte of its
// token in the input window (`start`), scans on from there, and returns the
// position behind the token; the text is the bytes between. Each keeps the
// text within MAX_TOKEN_LEN. On malformed input it records the error in the
// scanner (see fail) and returns null.
// The token that begins at start, by its first byte: its kind, and the
// position behind it (null on malformed input, or where a read failed).
byte_ptr dispatch(scanner& s, byte_ptr start, token_kind& kind);
byte_ptr scan_word(scanner& s, byte_ptr start);
// Notes the word "asm" or "end" (Pascal) at `word`: the mode it opens.
void note_keyword(scanner& s, byte_ptr word);
// After a whole comment of one piece from `start` to `end`, "{...}" or
// "(*...*)": a directive that names a mode of the compiler ("{$mode
// objfpc}") sets how the comments after it are read (comments.cpp).
void note_mode_directive(scanner& s, byte_ptr start, byte_ptr end);
// One comment piece; `from` is where the text behind the opener begins, so
// that "(*)" does not close. Closes the comment in the mode when it closes
// and leaves the piece's kind in `kind`.
byte_ptr scan_comment(scanner& s, byte_ptr start, byte_ptr from, token_kind& kind);
// A line comment, "//" to the end of its line, newline included.
byte_ptr scan_line_comment(scanner& s, byte_ptr start, token_kind& kind);
// A string literal; after the program's final "end.", an apostrophe whose
// literal would not close on its line is a symbol of its own (`kind` says
// which it was).
byte_ptr scan_string(scanner& s, byte_ptr start, token_kind& kind);
// Pascal: a literal of many lines between backticks.
byte_ptr scan_backtick_string(scanner& s, byte_ptr start, token_kind& kind);
byte_ptr scan_number(scanner& s, byte_ptr start);
byte_ptr scan_dollar_hex(scanner& s, byte_ptr start);

// The next token inside an assembler block: a line of it, a blank line, or
// the word "end" that closes it. Sets the token and returns its kind, or
// TOK_ERROR on malformed input.
token_kind scan_in_asm_block(scanner& s);

// The input ends inside a token. When it ends because a read failed, the
// stream ends there, as it does when a read fails between two tokens, and
// the driver reports the read: null is returned with no error recorded.
// Otherwise the input is malformed.
inline byte_ptr fail_at_input_end(scanner& s, diagnostic what);

// Records malformed input at the current line and returns null, for the
// scanner that found it to return: fail(s, diagnostic::eof_in_string).
// What is recorded is final: every case that is no fault is decided before.
inline byte_ptr fail(scanner& s, diagnostic what, byte_ptr detail = nullptr,
                     int detail_len = 0) {
  const uint32_t opened = what == diagnostic::eof_in_comment     ? s.comment_line
                          : what == diagnostic::eof_in_asm_block ? s.asm_line
                                                                 : s.line_no;
  s.error = {what, s.line_no, opened, reinterpret_cast<const char*>(detail), detail_len};
  return nullptr;
}

inline byte_ptr fail_at_input_end(scanner& s, diagnostic what) {
  return s.input.read_failed ? nullptr : fail(s, what);
}

}  // namespace pakto

// The runs, in the code this build has.
#if PAKTO_SSE2
#include "scanner/runs_sse2.h"
#else
#include "scanner/runs_portable.h"
#endif
