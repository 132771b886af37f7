// Justification of one broken line: which separators take the blanks, in
// which order and direction, with and without tabs.
#include <gtest/gtest.h>

#include "driver/settings.h"
#include "layout/layout.h"
#include "test_support.h"

namespace {

// A line written as its texts with the codes of the separators between
// them: {"program", 10, "p", 1, ";"} and so on.
struct piece {
  int code;          // separator code, or -1 for text
  std::string text;  // for text pieces
  // Both constructors convert implicitly, so a line can be written as a braced mix of codes and
  // texts. The code 0 still picks this one, since int is an exact match and a null pointer is not.
  piece(int c) : code(c) {}
  piece(const char* t) : code(-1), text(t) {}
};

struct justified {
  std::string printed;
  int passes;
};

// Lays the pieces out as two parallel arrays with one entry per byte, justifies them in place and
// rebuilds the line from the changed codes.
justified run_justify(const std::vector<piece>& pieces, int target,
                      int direction) {
  std::string bytes;
  std::vector<int16_t> codes;
  for (const auto& p : pieces) {
    if (p.code >= 0) {
      // A separator takes one byte however wide it ends up; its width lives in its code.
      bytes += ' ';
      codes.push_back(static_cast<int16_t>(p.code));
    } else {
      bytes += p.text;
      codes.insert(codes.end(), p.text.size(), pakto::SP_TEXT);
    }
  }
  // The limit is a global of the layout, so it is set to match the target and put to 78 after the
  // call, before another test can see it.
  pakto::right_limit = static_cast<int16_t>(target);
  int passes = pakto::justify(bytes.data(), codes.data(),
                              static_cast<int>(bytes.size()), target, direction);
  pakto::right_limit = 78;
  std::string printed;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Text keeps its negative code. A separator prints a tenth of its code in blanks, rounded
    // down: 8 gives none, 10 gives one.
    if (codes[i] < 0)
      printed += bytes[i];
    else
      printed += std::string(static_cast<std::size_t>(codes[i] / 10), ' ');
  }
  return {printed, passes};
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

struct justify_case {
  const char* name;
  std::vector<piece> line;
  int target;
  // 0 goes left to right, 1 right to left. With one blank to share among three required
  // separators, 0 widens the first and 1 the last.
  int direction;
  std::string expected;
};

TEST(Justify, BlanksGoByPreferenceAndDirection) {
  // The texts take 14 columns and the two required blanks make 16, so a target of 20 leaves four
  // blanks to hand out in either direction.
  const std::vector<piece> program = {"program", 10, "p", 1, ";", 9, "var", 10,
                                      "i", 8, ":"};
  const std::vector<justify_case> cases = {
      {"preferred first, then normal and required, left to right", program, 20,
       0, "program  p;  var  i:"},
      {"the same right to left", program, 20, 1, "program p;  var  i :"},
      {"one preferred separator", {"integer", 1, ";", 9, "begin", 10, "for", 10, "i"},
       20, 1, "integer; begin for i"},
      {"normal separators alternate before tight joins",
       {"x", 8, ":=", 8, "1", 1, ";"}, 20, 0, "x" + blanks(8) + ":=" + blanks(7) + "1;"},
      {"only the preferred grow", {"a", 1, ";", 9, "b", 1, ",", 9, "c"}, 12, 0,
       "a;" + blanks(4) + "b," + blanks(3) + "c"},
      {"a single separator takes everything", {"a", 8, ":="}, 78, 0,
       "a" + blanks(75) + ":="},
      {"a single separator, short target", {"a", 8, ":="}, 5, 1, "a  :="},
      {"the first required separator", {"abcde", 10, "fghij", 10, "klmno", 10, "pqrs"},
       23, 0, "abcde  fghij klmno pqrs"},
      {"the last required separator", {"abcde", 10, "fghij", 10, "klmno", 10, "pqrs"},
       23, 1, "abcde fghij klmno  pqrs"},
      {"end separators join last", {"a", 0, "b"}, 4, 0, "a  b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_justify(c.line, c.target, c.direction).printed, c.expected);
  }
}

TEST(Justify, TabsSwallowBlanksAndUndoneWideningsEndRightToLeftPasses) {
  pakto::tab_stop = 8;
  const std::vector<piece> line = {"a", 1, "{\t}", 8, "{\t}", 1, "a"};
  // The first tab runs to column 8 with or without the two blanks before it, so both directions
  // end at column 20 although only this one keeps those blanks.
  EXPECT_EQ(run_justify(line, 20, 0).printed,
            "a" + blanks(2) + "{\t}" + blanks(5) + "{\t}" + blanks(2) + "a");
  EXPECT_EQ(run_justify(line, 20, 1).printed,
            "a{\t}" + blanks(5) + "{\t}" + blanks(2) + "a");
}

TEST(Justify, LineWithoutSeparatorsStopsAtTheBandsLastMove) {
  // Nothing here can be widened, so the line stays 14 columns short; the pass count shows that the
  // search still ends.
  justified result = run_justify({"abcdef"}, 20, 0);
  EXPECT_EQ(result.printed, "abcdef");
  EXPECT_EQ(result.passes, 20);
  EXPECT_EQ(run_justify({"abcdef"}, 5, 0).passes, 0);  // already wide enough
  EXPECT_EQ(run_justify({"abc"}, 8, 0).passes, 10);    // the band stops at 0..100
}

}  // namespace
