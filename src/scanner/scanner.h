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

constexpr int TOKEN_CAPACITY = 1024;             // token_text, NUL included
constexpr int MAX_TOKEN_LEN = TOKEN_CAPACITY - 1;

// The current token. Its length is carried beside it: comments, string
// literals and one-character symbols may hold NUL bytes. The text is also
// NUL-terminated for convenience.
extern char token_text[TOKEN_CAPACITY];
extern int token_len;

// Scanner state between calls; the formatting pass sets it up per stream.
extern int lookahead;            // next character not yet in a token, or -1
extern int16_t comment_state;    // which comment is open, if any:
constexpr int16_t NO_COMMENT = 0;
constexpr int16_t BRACE_COMMENT = 1;   // { }
constexpr int16_t PAREN_COMMENT = 2;   // (* *)
extern int16_t newline_seen;     // a newline was read since the last token
extern uint32_t line_no;         // input line being read, from 1

// Puts the scanner into its state at the start of a stream (line 1, no
// comment open, at the start of a line) and reads the stream's first
// character. The formatting pass calls it once per stream.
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

// The scanners behind next_token. Each appends to token_text from token_len
// on, leaves lookahead on the first character after what it took, and keeps
// the text within MAX_TOKEN_LEN.
token_kind scan_word();
// One comment piece; body_start is where the text behind the opener begins
// (2 behind "(*", else 0), so that "(*)" does not close.
token_kind scan_comment(int body_start);
token_kind scan_string();
token_kind scan_number();
token_kind scan_pascal_number();
token_kind scan_dollar_hex();
int scan_digits();
int scan_hex_digits(int& exponent_letters, int& hex_letters);

// Character classes, by table: the scanner asks them for every byte.
enum : uint16_t {
  CC_SPACE = 1 << 0,        // 0x09..0x0D and blank
  CC_LETTER = 1 << 1,       // A-Z a-z
  CC_DIGIT = 1 << 2,        // 0-9
  CC_HEX = 1 << 3,          // 0-9 A-F a-f
  CC_WORD = 1 << 4,         // letter, digit or "_": continues an identifier
  CC_WORD_START = 1 << 5,   // letter or "_": begins an identifier
  CC_LEAD = 1 << 6,         // Shift-JIS lead byte: 0x81..0x9F, 0xE0..0xFC
  CC_BLANK = 1 << 7,        // white space but the newline (and the dropped CR)
  // Bytes that end a run of plain content, one class per context: the
  // closer, the newline, the bytes the reader must see (CR, Ctrl-Z) and,
  // where trail bytes matter, the Shift-JIS lead bytes.
  CC_STOP_BRACE = 1 << 8,       // inside { }
  CC_STOP_PAREN = 1 << 9,       // inside (* *)
  CC_STOP_APOSTROPHE = 1 << 10, // inside ' '
  CC_STOP_QUOTE = 1 << 11,      // inside " "
};
// Indexed by character + 1, so that end of input (-1) has an entry of its
// own, in no class.
extern const std::array<uint16_t, 257> char_class;

inline bool has_class(int c, uint16_t cls) {
  return (char_class[static_cast<unsigned>(c + 1)] & cls) != 0;
}
inline bool is_space(int c) { return has_class(c, CC_SPACE); }
inline bool is_letter(int c) { return has_class(c, CC_LETTER); }
inline bool is_digit(int c) { return has_class(c, CC_DIGIT); }
inline bool is_hex_digit(int c) { return has_class(c, CC_HEX); }
inline bool is_lead_byte(int c) { return has_class(c, CC_LEAD); }

}  // namespace pakto
