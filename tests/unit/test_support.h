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

// Every token of the input as "KIND text", up to and excluding TOK_EOF.
std::vector<std::string> scan_all(const std::string& input, scan_mode mode = {});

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
