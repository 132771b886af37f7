// The scanner: turns the input stream into tokens of a fixed set of kinds,
// counts input lines, and reports malformed input as a located diagnostic.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scanner/input.h"

namespace pakto {

// The kinds of token. Their values are part of the program's interface and
// never change: the first fourteen are the classic ones, and the joining
// policy tests ranges of them (the four comment kinds stand together); the
// kinds after TOK_EOF came later. The names beside them are listed in the
// same order.
enum token_kind : uint8_t {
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
  TOK_BLANK_LINE = 12,        // a blank line (only with blank lines kept)
  TOK_EOF = 13,               // end of input
  TOK_ERROR = 14,             // malformed input: the scanner's error says why
  TOK_ASM = 15,               // line of an assembler block that its "end" follows
  TOK_ASM_OPEN = 16,          // line of an assembler block, newline included
  TOK_FINAL_DOT = 17,         // the "." behind the word "end": notes may follow
};
constexpr int TOKEN_KIND_COUNT = 18;
constexpr std::array<const char*, TOKEN_KIND_COUNT> TOKEN_KIND_NAMES = {
    "NONE",   "STRING",   "WORD",   "NUMBER",     "COMMENT",
    "COMMENT_OPEN", "LEAD_COMMENT", "LEAD_COMMENT_OPEN", "SYMBOL",
    "DELIMITER",    "LPAREN",       "RPAREN", "BLANK_LINE", "EOF", "ERROR",
    "ASM",          "ASM_OPEN",     "FINAL_DOT"};

inline bool is_comment_piece(token_kind kind) {
  return kind >= TOK_COMMENT && kind <= TOK_LEAD_COMMENT_OPEN;
}
// A comment piece that runs to the end of its source line, newline included.
inline bool is_open_piece(token_kind kind) {
  return kind == TOK_COMMENT_OPEN || kind == TOK_LEAD_COMMENT_OPEN;
}
// A line of an assembler block: text that is never broken nor justified.
inline bool is_asm_piece(token_kind kind) {
  return kind == TOK_ASM || kind == TOK_ASM_OPEN;
}

constexpr int MAX_TOKEN_LEN = 1023;  // longest token text

// What the scanner needs of the settings.
struct scanner_options {
  bool modula_mode = false;  // Modula-2 lexical rules
  bool blank_lines = false;  // report blank lines as TOK_BLANK_LINE
};

// The kinds of malformed input, each with its message.
enum class diagnostic : uint8_t {
  none,
  string_too_long,         // an identifier or a string literal
  eof_in_comment,
  comment_too_long,
  eof_in_string,
  string_across_lines,
  number_too_long,
  hex_number_too_long,
  invalid_numeric_format,  // a Modula-2 number: its text is the detail
  asm_line_too_long,       // a line of an assembler block
  eof_in_asm_block,
};

// Malformed input where the scanner found it. The detail points into the
// input window and stays valid until the scanner reads on.
struct scan_error {
  diagnostic what = diagnostic::none;
  uint32_t line = 0;
  const char* detail = nullptr;
  int detail_len = 0;
};

// The message alone, such as "EOF in comment" or "Invalid numeric format
// /12AB/ ('H' expected)": no program name, no line, no newline.
std::string diagnostic_message(const scan_error& error);
// The located message: "pakto: MESSAGE at #LINE" and a newline.
std::string diagnostic_text(const scan_error& error);

enum comment_kind : uint8_t {
  NO_COMMENT = 0,
  BRACE_COMMENT = 1,  // { }
  PAREN_COMMENT = 2,  // (* *)
};

// The scanner's state, one set per run; begin_stream sets it up for each
// stream.
struct scanner {
  explicit scanner(scanner_options opts) : options(opts) {}
  scanner(const scanner&) = delete;
  scanner& operator=(const scanner&) = delete;

  scanner_options options;
  input_window input;

  // The current token, as bytes of the input window (a line of an
  // assembler block is squeezed in place there): valid until the next
  // call of next_token. Its length is carried beside it: comments, string
  // literals and one-character symbols may hold NUL bytes. The text is not
  // NUL-terminated. Readers may load up to 16 bytes from text whatever its
  // length; the window has room for that.
  const char* text = "";
  int len = 0;

  comment_kind comment_state = NO_COMMENT;  // the comment left open, if any
  int comment_depth = 0;     // Modula-2: how many (* the open comment nests
  bool in_asm_block = false;  // between "asm" and the "end" that closes it
  bool after_end_word = false;  // the last token but comments was "end"
  bool in_notes = false;     // a "." has followed "end": notes may follow
  bool ended_line = false;   // the last token took its line's newline
  // Whether the next token needs more than the plain scan: a comment or an
  // assembler block is open, the word "end" was just read, or the last
  // token ended its line. It stands for those facts, so that plain code
  // tests one flag a token.
  bool beyond_code = false;
  bool newline_seen = true;  // a newline was read since the last token
  uint32_t line_no = 1;      // input line being read, from 1
  scan_error error;          // set when next_token returns TOK_ERROR
  // The stream began with the UTF-8 byte order mark, which begin_stream
  // has taken off: the formatting pass puts it back in front.
  bool byte_order_mark = false;
};

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Puts the scanner into its state at the start of a stream (line 1, no
// comment open, at the start of a line), after its input was opened, and
// takes a byte order mark off the stream's start.
void begin_stream(scanner& s);

// The next token's kind; its text is left in s.text. After TOK_EOF every
// further call returns TOK_EOF again. TOK_ERROR ends the stream: s.error
// says what was wrong.
token_kind next_token(scanner& s);

// True when the stream ended because a read failed rather than at its end.
inline bool input_failed(const scanner& s) { return s.input.read_failed; }

}  // namespace pakto
