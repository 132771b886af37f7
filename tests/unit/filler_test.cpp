// The line filler fed as the formatting pass feeds it: where lines break,
// what is trimmed, when empty lines print, and how the direction flips.
#include <gtest/gtest.h>

#include "layout/layout.h"
#include "test_support.h"

namespace {

using pakto_test::lay_out;
using pakto_test::lines;
using pakto_test::NO_SEPARATOR;
using pakto_test::token_stream;

const token_stream EXAMPLE = {
    {NO_SEPARATOR, "program"}, {10, "p"}, {1, ";"}, {9, "var"}, {10, "i"},
    {8, ":"}, {8, "integer"}, {1, ";"}, {9, "begin"}, {10, "for"}, {10, "i"},
    {8, ":="}, {8, "1"}, {10, "to"}, {10, "10"}, {10, "do"}, {10, "writeln"},
    {8, "("}, {4, "i"}, {1, ","}, {9, "' '"}, {1, ","}, {9, "i"}, {8, "*"},
    {8, "i"}, {4, ")"}, {8, "end"}, {8, "."}};

TEST(Filler, ExampleStreamAtThreeLimits) {
  EXPECT_EQ(lay_out(EXAMPLE, 78),
            "program p;var i:integer;begin for i:=1 to 10 do writeln(i,' ',i*i)"
            "end.\n");
  EXPECT_EQ(lines(lay_out(EXAMPLE, 20)),
            "program  p;  var  i:|integer; begin for i|:=1 to 10 do writeln|"
            "(i,' ',i*i)end.|");
  EXPECT_EQ(lines(lay_out(EXAMPLE, 30)),
            "program p; var i:integer;begin|for i:=1 to 10 do  writeln (i,|"
            "' ',i*i)end.|");
}

TEST(Filler, DirectionCarriesOverToTheNextStream) {
  pakto_test::captured_layout run(20);
  lay_out(run, EXAMPLE);
  EXPECT_EQ(lines(lay_out(run, EXAMPLE)).substr(0, 21), "program p;  var  i :|");
}

TEST(Filler, RightLimitOnePutsEveryTokenOnItsOwnLine) {
  std::string expected;
  for (const auto& token : EXAMPLE) expected += token.second + "|";
  EXPECT_EQ(lines(lay_out(EXAMPLE, 1)), expected);
}

TEST(Filler, LineExactlyFullIsBrokenAtTheStoredSeparator) {
  token_stream s = {{NO_SEPARATOR, "abcde"}, {10, "fghij"}, {10, "klmno"},
                    {10, "pqrs"}, {10, "z"}};
  EXPECT_EQ(lines(lay_out(s, 22)), "abcde fghij klmno pqrs|z|");
  EXPECT_EQ(lines(lay_out(s, 23)), "abcde  fghij klmno pqrs|z|");
}

TEST(Filler, RestAsWideAsTheLimitIsPrintedWhole) {
  token_stream s = {{NO_SEPARATOR, "a"}, {8, ":="}, {8, "bcdef"}, {1, ";"}};
  EXPECT_EQ(lines(lay_out(s, 5)), "a  :=|bcdef|;|");
  EXPECT_EQ(lines(lay_out(s, 6)), "a   :=|bcdef;|");
}

TEST(Filler, TokensWiderThanTheLimitAreNeverSplit) {
  EXPECT_EQ(lines(lay_out({{NO_SEPARATOR, "abcdefghijklmno"}, {1, ";"}, {9, "x"}}, 10)),
            "abcdefghijklmno|;x|");
  EXPECT_EQ(lines(lay_out({{NO_SEPARATOR, "abcdefgh"}, {10, "ijklmnop"}, {10, "q"}}, 5)),
            "abcdefgh|ijklmnop|q|");
  std::string literal = "'" + std::string(100, 's') + "'";
  EXPECT_EQ(lines(lay_out({{NO_SEPARATOR, "a"}, {8, ":="}, {8, literal}, {1, ";"},
                           {9, "b"}}, 78)),
            "a" + std::string(75, ' ') + ":=|" + literal + "|;b|");
}

TEST(Filler, NewlineInTextPrintsTheLine) {
  auto stream = [](int letters) {
    return token_stream{{NO_SEPARATOR, "x"}, {8, ":="}, {8, "1"}, {1, ";"},
                        {9, "{ " + std::string(letters, 'c') + "\n"}};
  };
  EXPECT_EQ(lines(lay_out(stream(12), 20)), "x:=1;{ cccccccccccc|");
  EXPECT_EQ(lines(lay_out(stream(16), 20)),
            "x        :=       1;|{ " + std::string(16, 'c') + "|");
  // The break prints the whole comment line: the newline only ends it.
  EXPECT_EQ(lines(lay_out(stream(30), 20)),
            "x        :=       1;|{ " + std::string(30, 'c') + "|");
  // A comment line wider than the limit at the start of a line, then an
  // empty line of the comment: the empty line stays, and nothing is added.
  const std::string wide = "{ " + std::string(30, 'c') + "\n";
  EXPECT_EQ(lines(lay_out({{NO_SEPARATOR, wide}, {NO_SEPARATOR, "\n"},
                           {NO_SEPARATOR, "d }"}}, 20)),
            "{ " + std::string(30, 'c') + "||d }|");
}

TEST(Filler, BlankLinesAndDroppedSeparators) {
  pakto_test::captured_layout run(78);
  pakto::layout& lay = run.lay();
  pakto::emit_text(lay, "a", 1);
  pakto::emit_separator(lay, pakto::SP_TIGHT);
  pakto::emit_text(lay, ";", 1);
  for (int i = 0; i < 2; ++i) {
    pakto::end_line(lay);
    pakto::emit_text(lay, "\n", 1);
  }
  pakto::emit_separator(lay, pakto::SP_NORMAL);  // reaches an empty line: dropped
  pakto::emit_text(lay, "b", 1);
  pakto::end_line(lay);
  pakto::end_line(lay);  // an empty line prints nothing
  EXPECT_EQ(lines(run.take()), "a;|||b|");
}

TEST(Filler, TabsAreMeasuredFromTheLineStart) {
  // "ab\tc" is 9 wide at the start of a line but 17 wide behind "xxxxxxx".
  token_stream s = {{NO_SEPARATOR, "xxxxxxxxxx"}, {8, "{ab\tc}"}, {1, ";"}};
  EXPECT_EQ(lines(lay_out(s, 12)), "xxxxxxxxxx|{ab\tc};|");
  // A rest that begins with its tab is 9 wide too, so "yyy" does not fit.
  token_stream t = {{NO_SEPARATOR, "xxxxxxxxxx"}, {8, "\tc"}, {10, "yyy"}};
  EXPECT_EQ(lines(lay_out(t, 12)), "xxxxxxxxxx|\tc|yyy|");
}

TEST(Filler, BrokenLineWithTabsBehindItsSeparatorsIsJustifiedByTheTabRule) {
  // 18 columns before the break; the first tab swallows the blanks that
  // would move it, so they go to the other separators.
  token_stream s = {{NO_SEPARATOR, "a"}, {1, "{\t}"}, {8, "{\t}"}, {1, "a"},
                    {10, std::string(20, 'z')}};
  EXPECT_EQ(lines(lay_out(s, 20)),
            "a  {\t}     {\t}  a|" + std::string(20, 'z') + "|");
}

TEST(Filler, LineWiderThanTheOutputBlockIsPrintedWhole) {
  // 200 tabs at tab stop 512 measure over 100000 columns, more than the
  // output block holds at once, though the line prints 202 bytes.
  std::string comment = "{" + std::string(200, '\t') + "}";
  EXPECT_EQ(lay_out({{NO_SEPARATOR, comment}, {1, ";"}}, 78, 512), comment + "\n;\n");
}

// Glued tokens (no separator between them) can outgrow the line's
// capacity. They are never split: the output is that of a line without
// bounds, the part before the latest separator justified, the glued run on
// a line of its own.
TEST(Filler, GluedRunLongerThanTheLineIsNeverSplit) {
  std::string part = "'" + std::string(998, 'p') + "'";
  std::string tabbed = "'\t" + std::string(997, 'q') + "'";
  std::string run;
  token_stream alone = {{NO_SEPARATOR, "x"}};
  token_stream after_code = {{NO_SEPARATOR, "a"}, {8, ":="}, {8, part}};
  for (int i = 0; i < 6; ++i) {
    const std::string& next = i == 2 ? tabbed : part;
    run += next;
    alone.push_back({NO_SEPARATOR, next});
    if (i > 0) after_code.push_back({NO_SEPARATOR, next});
  }
  EXPECT_EQ(lay_out(alone, 78), "x" + run + "\n");
  after_code.push_back({1, ";"});
  after_code.push_back({9, "b"});
  std::string first = part + run.substr(part.size());
  EXPECT_EQ(lay_out(after_code, 78),
            "a" + std::string(75, ' ') + ":=\n" + first + "\n;b\n");
}

}  // namespace
