// The command line: the option scanner, option values and the usage text.
#pragma once

#include <cstdint>

namespace pakto {

// The option scanner, with the interface and the messages of the classic
// getopt: it never reorders the arguments, and any word that begins with two
// hyphens ends the options and is consumed.
extern int optind;         // next word to examine; the first operand at the end
extern const char* optarg; // value of the option just returned, or null
extern int opterr;         // while non-zero, the scanner writes its messages
int getopt(int argc, char* const argv[], const char* optstring);
void reset_getopt();

constexpr const char* OPTION_STRING = "BbCcMmR:r:T:t:Hh?";

// An option value read like "%i": white space, one sign, then 0x hex,
// leading-0 octal or decimal, up to the first character that cannot continue
// the number. The value saturates at the 64-bit limits.
enum class value_outcome { number, no_number, empty };
value_outcome read_option_value(const char* text, long long& value);

// Writes the usage text to standard error.
void usage();

// Reads the options into the settings. Returns the index of the first
// operand, or -1 after an error or a request for help, when the process
// must exit with status 1.
int read_options(int argc, char* const argv[]);

}  // namespace pakto
