// Helpers shared by the unit tests: running the scanner over a string and
// the layout into a string.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/layout.h"
#include "scanner/scanner.h"

namespace pakto_test {

struct scan_mode {
  bool modula = false;
  bool blank_lines = false;
  bool nested = false;  // --nested
};
inline const scan_mode PASCAL{false, false};
inline const scan_mode MODULA{true, false};
inline const scan_mode BLANKS{false, true};
inline const scan_mode NESTED{false, false, true};

// A folder of its own under /tmp, removed with everything in it when the
// object goes: `path` holds its name.
struct scratch {
  scratch();
  ~scratch();
  scratch(const scratch&) = delete;
  scratch& operator=(const scratch&) = delete;
  std::string path;
};

// A file descriptor reading the bytes from their start, as the program
// reads its operands; it lives in memory. The caller closes it.
int memory_file(const std::string& bytes);

// A scanner set up on the input as the formatting pass sets it up at a
// stream's start; it closes its input when it goes.
struct scanner_on_bytes {
  explicit scanner_on_bytes(const std::string& input, scan_mode mode = {});
  ~scanner_on_bytes();
  // Reads a further stream, as the driver does with its next operand.
  void next_stream(const std::string& input);
  pakto::scanner& operator*() { return *scanner_; }
  pakto::scanner* operator->() { return scanner_.get(); }

 private:
  std::unique_ptr<pakto::scanner> scanner_;
  int fd_ = -1;
};

using tokens = std::vector<std::string>;

// Every token of the input as "KIND text", up to and excluding TOK_EOF.
// Malformed input ends the list with "ERROR " and the diagnostic.
tokens scan_all(const std::string& input, scan_mode mode = {});
// The diagnostic the input stops with, or "" when it scans to its end.
std::string diagnostic_of(const std::string& input, scan_mode mode = {});

// A table of inputs and the tokens each must give.
struct scan_case {
  std::string input;
  tokens expected;
  scan_mode mode = {};
};
void check_scans(const std::vector<scan_case>& cases);
// The same, every case scanned in one mode.
void check_scans(std::vector<scan_case> cases, scan_mode mode);

// A separator code (or NO_SEPARATOR) and the token text after it.
constexpr int NO_SEPARATOR = -100;
using token_stream = std::vector<std::pair<int, std::string>>;

// A layout that prints into a string.
struct captured_layout {
  explicit captured_layout(int right_limit, int tab_stop = 8);
  std::string take();  // what was printed since the last take
  pakto::layout& lay() { return *layout_; }

 private:
  std::unique_ptr<pakto::layout> layout_;
  std::string printed_;
};

// Feeds the layout as the formatting pass would, ends with end_line, and
// returns what was printed.
std::string lay_out(captured_layout& into, const token_stream& stream);
std::string lay_out(const token_stream& stream, int right_limit, int tab_stop = 8);

// Prints what the layout printed with its line breaks shown as "|".
std::string lines(const std::string& printed);

}  // namespace pakto_test
