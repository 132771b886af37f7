// Option values read like "%i", and the option scanner's handling of
// clusters, values and the end of the options.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "driver/options.h"

namespace {

using pakto::value_outcome;

TEST(OptionValues, ReadLikeScanfInteger) {
  struct value_case {
    const char* text;
    value_outcome outcome;
    long long value;
  };
  // A leading 0 selects octal, so "0120" is 1*64 + 2*8 = 80, while "08" stops at the 8 and keeps
  // the 0 already read. "0x" without a hex digit behind it is also read as octal and yields 0. A
  // blank is skipped before the sign but not after it, hence no number in "- 5".
  const value_case cases[] = {
      {"80", value_outcome::number, 80},
      {" \t80", value_outcome::number, 80},
      {"+80", value_outcome::number, 80},
      {"-5", value_outcome::number, -5},
      {"0x50", value_outcome::number, 80},
      {"0X5a", value_outcome::number, 90},
      {"0120", value_outcome::number, 80},
      {"010", value_outcome::number, 8},
      {"80abc", value_outcome::number, 80},
      {"0", value_outcome::number, 0},
      {"0x", value_outcome::number, 0},
      {"08", value_outcome::number, 0},
      {"09", value_outcome::number, 0},
      {"70000", value_outcome::number, 70000},
      {"99999999999999999999999", value_outcome::number, LLONG_MAX},
      {"-99999999999999999999999", value_outcome::number, LLONG_MIN},
      {"abc", value_outcome::no_number, 0},
      {"+", value_outcome::no_number, 0},
      {"- 5", value_outcome::no_number, 0},
      {"-b", value_outcome::no_number, 0},
      {"", value_outcome::empty, 0},
      {"  ", value_outcome::empty, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    long long value = 0;
    EXPECT_EQ(pakto::read_option_value(c.text, value), c.outcome);
    // On the other outcomes the reader returns before it stores a value, so the 0 in those rows is
    // only a filler.
    if (c.outcome == value_outcome::number) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// The letters getopt returns for a command line, with their values, and
// the index of the first operand.
std::string scan_options(std::vector<std::string> words) {
  // The pointers lead into the strings of `words`, which is taken by value and must not change
  // while the scan runs.
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pakto::option_scanner scan;
  scan.report = false;
  std::string shown;
  int argc = static_cast<int>(words.size());
  for (int c; (c = pakto::next_option(scan, argc, argv.data(), pakto::OPTION_STRING)) != -1;) {
    shown += c == pakto::LONG_OPTION ? 'L' : static_cast<char>(c);
    if (scan.value) shown += std::string("=") + scan.value;
    shown += ' ';
    // Stopping here makes the index show where the scanner stood at that moment: a refused letter
    // leaves it on its own word, a long option has already moved it past.
    if (c == '?' || c == pakto::LONG_OPTION) break;
  }
  return shown + "@" + std::to_string(scan.next_word);
}

TEST(OptionScanner, TakesClustersValuesAndStopsWhereOptionsEnd) {
  EXPECT_EQ(scan_options({"p", "-bc", "-B"}), "b c B @3");
  EXPECT_EQ(scan_options({"p", "-cr80", "x"}), "c r=80 @2");
  EXPECT_EQ(scan_options({"p", "-r", "80", "x"}), "r=80 @3");
  EXPECT_EQ(scan_options({"p", "-r", "-b"}), "r=-b @3");
  // A missing value returns '?' without advancing, so the index stays at 1.
  EXPECT_EQ(scan_options({"p", "-r"}), "? @1");
  EXPECT_EQ(scan_options({"p", "-b-c"}), "b ? @1");
  // A colon only marks letters that take a value in the option string, so the scanner refuses it
  // before searching there.
  EXPECT_EQ(scan_options({"p", "-b:"}), "b ? @1");
  // Here '?' is a listed letter returned as itself, which looks the same as an error.
  EXPECT_EQ(scan_options({"p", "-?"}), "? @1");
  EXPECT_EQ(scan_options({"p", "x.pas", "-b"}), "@1");
  EXPECT_EQ(scan_options({"p", "-", "-b"}), "@1");
  EXPECT_EQ(scan_options({"p", "-b", "--", "-c"}), "b @3");
  EXPECT_EQ(scan_options({"p", "--help", "x"}), "L=--help @2");
  EXPECT_EQ(scan_options({"p", "-b", "--x=1"}), "b L=--x=1 @3");
  EXPECT_EQ(scan_options({"p", "--", "--help"}), "@2");
  EXPECT_EQ(scan_options({"p"}), "@1");
  EXPECT_EQ(scan_options({"p", "-o", "out", "-j4", "src"}), "o=out j=4 @4");
  // "out" ends its own word, moving the index from 1 to 2; "-J" takes the next word too, moving it
  // to 4.
  EXPECT_EQ(scan_options({"p", "-bOout", "-J", "2", "src"}), "b O=out J=2 @4");
}

}  // namespace
