// The tests' own token reader: Pascal and Modula-2 source read as README.md
// and pakto.1 state the rules, a byte at a time, sharing no code with the
// program. The round trip and the fuzz target read tokens with it, so that
// a fault of the program's scanner is not shared by the check of it.
//
// It is slow and plain on purpose. Each rule that a dialect may add to is
// a row of a table in reference_reader.cpp: a symbol of two or more
// characters, a kind of comment, a kind of string literal, a literal that
// a prefix begins ("$1F", "#13", "%1010", "&begin"), a word that changes
// how the text is read on ("asm", "end").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

// What a token is. A comment comes one source line at a time, a piece each:
// an "open" piece runs to its line end and the comment goes on in the next
// piece; a "lead" piece begins its source line. A line comment ("//") is
// one piece, never open: nothing of it goes on.
enum class kind : uint8_t {
  string,
  word,
  number,
  comment,
  comment_open,
  lead_comment,
  lead_comment_open,
  symbol,
  delimiter,  // ";" or ","
  lparen,
  rparen,
  blank_line,  // a blank line, read only when blank lines are kept (-b)
  asm_line,    // a line of an assembler block that its "end" or the input's end follows
  asm_open,    // a line of an assembler block, up to and with its newline
  final_dot,   // the "." behind the word "end": notes may follow
};

const char* name_of(kind k);  // "STRING", "WORD", ... "COMMENT" for every piece
bool is_comment(kind k);
bool is_open_comment(kind k);  // the comment goes on in the next piece
bool leads_its_line(kind k);
bool is_asm(kind k);

// The malformed input the program stops at, each with its message.
enum class fault : uint8_t {
  none,
  string_too_long,
  eof_in_comment,
  comment_too_long,
  eof_in_string,
  string_across_lines,
  number_too_long,
  hex_number_too_long,
  invalid_numeric_format,
  asm_line_too_long,
  eof_in_asm_block,
};

struct options {
  bool modula = false;       // -m
  bool blank_lines = false;  // -b
  bool nested = false;       // --nested: Pascal comments nest from the start
};

struct token {
  kind what;
  std::string text;    // the bytes read; a line of an assembler block squeezed
  std::size_t start;   // where it stands in the text read: [start, end)
  std::size_t end;
  bool line_comment = false;       // a "//" comment
  bool cut_by_input_end = false;   // a comment piece the end of the input ended
  bool read_nested = false;        // a comment piece read with nesting on
};

struct reading {
  std::vector<token> tokens;  // up to the end, or up to the malformed token
  bool byte_order_mark = false;  // the text began with one, not in any token
  fault malformed = fault::none;
  std::string detail;      // of invalid_numeric_format: the run of digits
  unsigned line = 0;       // where the fault was found, from 1
  std::size_t fault_at = 0;  // where the malformed token begins
};

// The text of a source as the program reads it: a carriage return and a
// newline behind it, or a carriage return alone, is one newline; a Ctrl-Z
// ends the text.
std::string as_read(const std::string& raw);

// The tokens of `text` (already as_read). `read_fails_at_end`: the text
// ends where a read failed, not where the source ends.
reading read_tokens(const std::string& text, options opts, bool read_fails_at_end = false);

// The message of a fault, as the program words it: "EOF in comment".
std::string message_of(const reading& r);
// The program's whole line: "pakto: EOF in comment at #3" and a newline.
std::string located_message(const reading& r);

// Whether the bytes [from, to) of `text` are well-formed UTF-8.
bool is_well_formed_utf8(const std::string& text, std::size_t from, std::size_t to);

}  // namespace reference
