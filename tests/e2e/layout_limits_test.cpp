// The layout at its edges, through the built binary: what a broken line
// keeps at its end, and a line wider than any count of columns.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

using pakto_e2e::outcome;
using pakto_e2e::run_pakto;

struct limits_case {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string out;
};

// A comment line that ends in blanks or tabs keeps them, whether the line
// is printed by its newline or, wider than the right limit, by a break.
const std::string ENDS_IN_A_BLANK = "x; { abc \n  def }\n";
const std::string BLANK_KEPT_AT_1 = "x\n;\n{ abc \n  def }\n";
const std::string ENDS_IN_A_TAB = "{ abcdef \t \n}\n";

std::vector<limits_case> trailing_white_cases() {
  return {
      {"BlankAtTheDefaultLimit", {}, ENDS_IN_A_BLANK, "x;{ abc \n  def }\n"},
      {"BlankAtRightLimit1", {"-r1"}, ENDS_IN_A_BLANK, BLANK_KEPT_AT_1},
      {"BlankAtRightLimit1WithBlankLines", {"-r1", "-b"}, ENDS_IN_A_BLANK,
       BLANK_KEPT_AT_1},
      {"BlankAtRightLimit1WithCommentControl", {"-r1", "-c"}, ENDS_IN_A_BLANK,
       "x\n;{ abc \n  def }\n"},
      {"TabAtRightLimit5", {"-r5"}, ENDS_IN_A_TAB, ENDS_IN_A_TAB},
      {"TabAtRightLimit5WithBlankLines", {"-r5", "-b"}, ENDS_IN_A_TAB, ENDS_IN_A_TAB},
      {"TabAtRightLimit5WithCommentControl", {"-r5", "-c"}, ENDS_IN_A_TAB,
       ENDS_IN_A_TAB},
      {"TabAtRightLimit1", {"-r1"}, ENDS_IN_A_TAB, ENDS_IN_A_TAB},
      {"BehindAJustifiedLine", {"-r20"},
       "x := 1; { a long comment piece here  \t\n more }\n",
       "x        :=       1;\n{ a long comment piece here  \t\n more }\n"},
      {"NoteLeftOpenAfterTheFinalEnd", {"-r5"}, "end. { note  ", "end.\n{ note  \n"},
  };
}

void PrintTo(const limits_case& c, std::ostream* os) { *os << c.name; }

class TrailingWhite : public testing::TestWithParam<limits_case> {};

TEST_P(TrailingWhite, IsKeptInComments) {
  const limits_case& c = GetParam();
  outcome got = run_pakto({c.args, c.input});
  EXPECT_EQ(got.out, c.out);
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, TrailingWhite, testing::ValuesIn(trailing_white_cases()),
                         [](const testing::TestParamInfo<limits_case>& info) {
                           return std::string(info.param.name);
                         });

// A character string of `parts` glued parts, each a literal of 1021 tabs
// and a #9: one run that no line break may part. At -t512 a part is 522,752
// columns wide.
std::string tabbed_composite(int parts) {
  const std::string part = "'" + std::string(1021, '\t') + "'#9";
  std::string run;
  run.reserve(part.size() * static_cast<std::size_t>(parts));
  for (int i = 0; i < parts; ++i) run += part;
  return run;
}

struct wide_case {
  const char* name;
  int parts;
};

// 6200 parts are 3.2e9 columns, past 2^31 and short of 2^32: a count in
// 32 signed bits turns negative. 9200 parts (9.4 MB) are 4.8e9 columns,
// past 2^32: a count in 32 unsigned bits comes back small.
const wide_case WIDE_CASES[] = {{"PastTwoToThe31Columns", 6200},
                                {"PastTwoToThe32Columns", 9200}};

void PrintTo(const wide_case& c, std::ostream* os) { *os << c.name; }

class WideLine : public testing::TestWithParam<wide_case> {};

// The run is simply too wide: it stands whole on its own line, and the
// separator after it still breaks the line, so ";end." starts the next.
TEST_P(WideLine, StandsWholeOnItsOwnLine) {
  const std::string run = tabbed_composite(GetParam().parts);
  outcome got = run_pakto({{"-t512"}, "s:=" + run + ";end.\n"});
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
  // The broken line before the run is justified: its one separator takes
  // every blank up to the default limit of 78.
  const std::string head = "s" + std::string(75, ' ') + ":=\n";
  const std::string tail = "\n;end.\n";
  ASSERT_EQ(got.out.size(), head.size() + run.size() + tail.size());
  const std::size_t shown = 40;
  EXPECT_EQ(got.out.substr(0, head.size() + shown), head + run.substr(0, shown));
  EXPECT_EQ(got.out.substr(got.out.size() - tail.size() - shown),
            run.substr(run.size() - shown) + tail);
  EXPECT_TRUE(got.out.compare(head.size(), run.size(), run) == 0)
      << "the run is not printed as it came";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WideLine, testing::ValuesIn(WIDE_CASES),
                         [](const testing::TestParamInfo<wide_case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
