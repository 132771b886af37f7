// The command line: the option scanner, option values and the usage text.
#pragma once

#include "driver/settings.h"

namespace pakto {

// The option scanner, with the interface and the messages of the classic
// getopt: it never reorders the arguments, and "--" ends the options and is
// consumed. A longer word that begins with two hyphens is a long option:
// it is consumed and returned as LONG_OPTION, with the word as the value.
constexpr int LONG_OPTION = -2;
struct option_scanner {
  int next_word = 1;                // next word to examine; the first operand at the end
  const char* value = nullptr;      // value of the option just returned, or null
  bool report = true;               // write the scanner's messages to standard error
  const char* next_letter = nullptr;  // inside the word being taken apart
};

constexpr const char* OPTION_STRING = "BbCcJ:j:MmO:o:R:r:SsT:t:Hh?";

// The next option letter, '?' for an error, LONG_OPTION, or -1 where the
// options end.
int next_option(option_scanner& scan, int argc, char* const argv[],
                const char* optstring);

// An option value read like "%i": white space, one sign, then 0x hex,
// leading-0 octal or decimal, up to the first character that cannot continue
// the number. The value saturates at the 64-bit limits.
enum class value_outcome { number, no_number, empty };
value_outcome read_option_value(const char* text, long long& value);

// What the command line asks for: to format the operands from
// `first_operand` on with the settings read, or to end the run at once with
// `exit_status` (after an error, a request for help or for the version).
struct command_line {
  bool format = true;
  int first_operand = 1;
  int exit_status = 0;
};
command_line read_options(int argc, char* const argv[], settings& chosen);

}  // namespace pakto
