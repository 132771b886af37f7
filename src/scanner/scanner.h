// The scanner: turns the input stream into tokens of a fixed set of kinds,
// counts input lines, and stops the run with a located diagnostic on
// malformed input.
#pragma once

#include <array>
#include <cstdint>

#include "scanner/input.h"

namespace pakto {

enum token_kind : int16_t {
  TOK_NONE = 0,               // no previous token (start of a stream)
  TOK_STRING = 1,             // string literal
  TOK_WORD = 2,               // identifier or reserved word
  TOK_NUMBER = 3,             // numeric literal, character codes included
  TOK_COMMENT = 4,            // comment piece after code, closed on its line
  TOK_COMMENT_OPEN = 5,       // comment piece after code, runs to the line end
  TOK_LEAD_COMMENT = 6,       // comment piece that begins its line, closed
  TOK_LEAD_COMMENT_OPEN = 7,  // comment piece that begins its line, runs on
  TOK_SYMBOL = 8,             // operator or other punctuation
  TOK_DELIMITER = 9,          // ";" or ","
  TOK_LPAREN = 10,            // "("
  TOK_RPAREN = 11,            // ")"
  TOK_BLANK_LINE = 12,        // a blank line (only with blank_lines on)
  TOK_EOF = 13,               // end of input
};

constexpr int MAX_TOKEN_LEN = 1023;  // longest token text

// The current token, as bytes of the input window: valid until the next
// call of next_token. Its length is carried beside it: comments, string
// literals and one-character symbols may hold NUL bytes. The text is not
// NUL-terminated. Readers may load up to 16 bytes from token_text whatever
// its length; the window has room for that.
extern const char* token_text;
extern int token_len;

// Scanner state between calls; the formatting pass sets it up per stream.
extern int16_t comment_state;    // which comment is open, if any:
constexpr int16_t NO_COMMENT = 0;
constexpr int16_t BRACE_COMMENT = 1;   // { }
constexpr int16_t PAREN_COMMENT = 2;   // (* *)
extern int16_t newline_seen;     // a newline was read since the last token
extern uint32_t line_no;         // input line being read, from 1

// Puts the scanner into its state at the start of a stream (line 1, no
// comment open, at the start of a line). The formatting pass calls it once
// per stream, after the input is opened.
void begin_stream();

// Returns the next token's kind; its text is left in token_text.
token_kind next_token();

// Stops the run: "pakto: <message> at #<line_no>\n" on standard error, exit
// status 1. Output already printed is flushed at exit; the open line is lost.
[[noreturn]] void fatal(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
#ifdef PAKTO_FUZZING
struct fatal_stop {};  // thrown instead of exiting, in the fuzz build only
#endif

// The scanners behind next_token. Each is handed the first byte of its
// token in the input window (`start`), scans on from `from`, and returns the
// position behind the token; the text is the bytes between. Each keeps the
// text within MAX_TOKEN_LEN or stops the run.
using byte_ptr = const unsigned char*;
byte_ptr scan_word(byte_ptr start);
// One comment piece; `from` is where the text behind the opener begins, so
// that "(*)" does not close. Sets comment_state when the comment closes and
// leaves the piece's kind in *kind.
byte_ptr scan_comment(byte_ptr start, byte_ptr from, token_kind* kind);
byte_ptr scan_string(byte_ptr start);
byte_ptr scan_number(byte_ptr start);
// A character code behind "#" (Pascal mode): "#13", "#$1B".
byte_ptr scan_char_code(byte_ptr start);
byte_ptr scan_dollar_hex(byte_ptr start);

// Character classes, by table: the scanner asks them for every byte it
// looks at one at a time.
enum : uint8_t {
  CC_SPACE_OR_NUL = 1 << 0, // 0x09..0x0D, blank, or NUL: maybe the window's end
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
inline bool is_hex_digit(unsigned char c) { return has_class(c, CC_HEX); }
inline bool is_lead_byte(unsigned char c) { return has_class(c, CC_LEAD); }

}  // namespace pakto
