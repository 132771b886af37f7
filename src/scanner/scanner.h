// The scanner: turns the input stream into tokens of a fixed set of kinds,
// counts input lines, and reports malformed input as a located diagnostic.
#pragma once

#include <cstdint>
#include <string>

#include "scanner/input.h"
#include "scanner/marks.h"
#include "scanner/token_kinds.h"  // the kinds of token and what each is

namespace pakto {

constexpr int MAX_TOKEN_LEN = 1023;  // longest token text
constexpr int ASM_SOURCE_COPY = 2 * (MAX_TOKEN_LEN + 1);

// What the scanner needs of the settings.
struct scanner_options {
  bool modula_mode = false;  // Modula-2 lexical rules
  bool blank_lines = false;  // report blank lines as TOK_BLANK_LINE
  // Pascal: comments nest from the start of each stream, as in Free
  // Pascal's own modes (--nested).
  bool nested_comments = false;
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
  // Where the comment, literal or assembler block that the input's end
  // left open began (the line to fix), for those faults; else `line`.
  uint32_t opened_line = 0;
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

// What the next token continues, as one byte of facts: plain code when
// none but the notes is set, which the scanner tells by one test a token.
struct scan_mode {
  enum : uint8_t {
    BRACE_COMMENT_OPEN = BRACE_COMMENT,  // a { comment goes on
    PAREN_COMMENT_OPEN = PAREN_COMMENT,  // a (* comment goes on
    ASM_BLOCK = 1 << 2,   // between "asm" and the "end" that closes it
    AFTER_END = 1 << 3,   // the last token but comments was the word "end"
    LINE_ENDED = 1 << 4,  // the last token took its line's newline
    NOTES = 1 << 5,       // a "." has followed "end": notes may follow
  };
  static constexpr uint8_t COMMENT_BITS = BRACE_COMMENT_OPEN | PAREN_COMMENT_OPEN;

  uint8_t facts = 0;
  int comment_depth = 0;  // nested comments: how many openers the open comment nests

  bool has(uint8_t fact) const { return (facts & fact) != 0; }
  void set(uint8_t fact, bool on) { facts = on ? facts | fact : facts & ~fact; }
  // Whether the next token needs more than the plain scan of code.
  bool beyond_code() const { return (facts & ~NOTES) != 0; }

  comment_kind comment() const { return static_cast<comment_kind>(facts & COMMENT_BITS); }
  bool in_comment() const { return has(COMMENT_BITS); }
  void open_comment(comment_kind kind) { facts = (facts & ~COMMENT_BITS) | kind; }
  void close_comment() { facts &= ~COMMENT_BITS; }
};

// The scanner's state, one set per run; begin_stream sets it up for each
// stream.
struct scanner {
  explicit scanner(scanner_options opts);
  scanner(const scanner&) = delete;
  scanner& operator=(const scanner&) = delete;

  scanner_options options;
  input_window input;
  // The marks of the window for plain tokens (plain_tokens.h), made by the
  // kernel when a walk finds them stale.
  window_marks marks;
  set_kernel kernel;
  // The keys of the words that change how Pascal is read on, as plain
  // tokens tell them (plain_tokens.h); none in Modula-2.
  uint32_t mode_word_keys[2];

  // The current token, as bytes of the input window (a line of an
  // assembler block is squeezed in place there): valid until the next
  // call of next_token. Its length is carried beside it: comments, string
  // literals and one-character symbols may hold NUL bytes. The text is not
  // NUL-terminated. Readers may load up to 16 bytes from text whatever its
  // length; the window has room for that.
  const char* text = "";
  int len = 0;

  scan_mode mode;  // what the next token continues
  // A "}" of the comment being read did not close it, as the second byte
  // of a Shift-JIS character: a reader that knows no Shift-JIS ends the
  // comment there. Cleared when the next comment opens.
  bool closer_in_doubt = false;
  // Pascal comments nest, each kind counting its own openers and closers:
  // from the stream's start with --nested, and after a directive that
  // names Free Pascal's own modes ("{$mode objfpc}", "{$mode fpc}") until
  // one that names another. Modula-2 comments always nest.
  bool nested_comments = false;
  bool newline_seen = true;  // a newline was read since the last token
  uint32_t line_no = 1;      // input line being read, from 1
  uint32_t comment_line = 1;  // where the comment open now began
  uint32_t asm_line = 1;      // where the assembler block open now began
  scan_error error;          // set when next_token returns TOK_ERROR
  // When set (for a source map), a line of an assembler block is copied
  // here as it stood before it was squeezed, up to its newline or the end
  // of the window, at most ASM_SOURCE_COPY bytes.
  char* asm_source = nullptr;
  int asm_source_len = 0;
  // The stream began with the UTF-8 byte order mark, which begin_stream
  // has taken off: the formatting pass puts it back in front.
  bool byte_order_mark = false;
};

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Puts the scanner into its state at the start of a stream (line 1, no
// comment open, at the start of a line), after its input was opened, and
// takes a byte order mark off the stream's start.
void begin_stream(scanner& s);

// True when a Pascal stream has no byte order mark and its first token,
// behind white space, begins with the mark's bytes (a word: bytes from
// 0x80 on are word bytes). Printed first, it would read back as a mark and the
// word without it. Called after begin_stream; it may take the white space
// in front of that token, which the token's scan would skip anyway.
bool first_token_reads_as_mark(scanner& s);

// The next token's kind; its text is left in s.text. After TOK_EOF every
// further call returns TOK_EOF again. TOK_ERROR ends the stream: s.error
// says what was wrong.
token_kind next_token(scanner& s);

// What the scanner tells of the comment piece it has just returned, beyond
// its kind (which tells whether the comment goes on).
struct comment_reading {
  // A "}" of the comment was taken for the second byte of a Shift-JIS
  // character: a reader that knows no Shift-JIS ends the comment there.
  bool closer_in_doubt = false;
  // Comments are read nested where the piece stands.
  bool nested = false;
};
inline comment_reading reading_of_piece(const scanner& s) {
  return {s.closer_in_doubt, s.nested_comments};
}

// True when the stream ended because a read failed rather than at its end.
inline bool input_failed(const scanner& s) { return s.input.read_failed; }

}  // namespace pakto
