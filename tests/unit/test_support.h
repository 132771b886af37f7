// Helpers shared by the unit tests: running the scanner over a string and
// the layout into a string.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "scanner/scanner.h"

namespace pakto_test {

struct scan_mode {
  bool modula = false;
  bool blank_lines = false;
};
inline const scan_mode PASCAL{false, false};
inline const scan_mode MODULA{true, false};
inline const scan_mode BLANKS{false, true};

// Resets the settings to their defaults but for the mode, and sets the
// scanner up on the input as the formatting pass does at a stream's start.
void start_scan(const std::string& input, scan_mode mode);

using tokens = std::vector<std::string>;

// Every token of the input as "KIND text", up to and excluding TOK_EOF.
tokens scan_all(const std::string& input, scan_mode mode = {});
// The same, read from a file through the block reader, as the program
// reads its operands: for cases at the edge of a block.
tokens scan_all_from_file(const std::string& input, scan_mode mode = {});

// A table of inputs and the tokens each must give.
struct scan_case {
  std::string input;
  tokens expected;
  scan_mode mode = {};
};
void check_scans(const std::vector<scan_case>& cases);
// The same, every case scanned in one mode.
void check_scans(std::vector<scan_case> cases, scan_mode mode);

const char* kind_name(pakto::token_kind kind);

// A separator code (or NO_SEPARATOR) and the token text after it.
constexpr int NO_SEPARATOR = -100;
using token_stream = std::vector<std::pair<int, std::string>>;

// Feeds the layout as the formatting pass would, ends with end_line, and
// returns what was printed.
std::string lay_out(const token_stream& stream, int right_limit,
                    bool keep_direction = false);

// Prints what the layout printed with its line breaks shown as "|".
std::string lines(const std::string& printed);

}  // namespace pakto_test
