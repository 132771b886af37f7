// The line filler fed as the formatting pass feeds it: where lines break,
// what is trimmed, when empty lines print, and how the direction flips.
#include <gtest/gtest.h>

#include <climits>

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

// Text with readable bytes behind it is read in pieces: laid out, it must
// give what the same text gives through emit_text, whatever the length and
// wherever its tabs and newlines stand. The bytes behind the text are
// mostly tabs and newlines, which a piece that counted them would show.
TEST(Filler, PaddedTextLaysOutAsAnyText) {
  auto lay_out_with = [](const std::string& text, int right_limit, bool padded) {
    std::string padded_text = text + "z" + std::string(pakto::TEXT_PIECE + 16, '\t');
    for (std::size_t i = text.size() + 2; i < padded_text.size(); i += 3) padded_text[i] = '\n';
    pakto_test::captured_layout run(right_limit);
    pakto::layout& lay = run.lay();
    pakto::emit_text(lay, "x", 1);
    pakto::emit_separator(lay, pakto::SP_NORMAL);
    if (padded)
      pakto::emit_padded_text(lay, padded_text.data(), static_cast<int>(text.size()));
    else
      pakto::emit_text(lay, text.data(), static_cast<int>(text.size()));
    pakto::emit_separator(lay, pakto::SP_REQUIRED);
    pakto::emit_text(lay, "y", 1);
    pakto::end_line(lay);
    return run.take();
  };
  const int lengths[] = {0, 1, 15, 16, 17, 40, 63, 64, 65, 66, 79, 80, 81, 130};
  for (int len : lengths) {
    const int places[] = {-1, 0, 1, 15, 16, 17, 63, 64, 65, 80, len - 1};
    for (int at : places) {
      if (at >= len) continue;
      for (char special : {'\t', '\n'}) {
        std::string text(static_cast<std::size_t>(len), 'c');
        if (at >= 0) text[static_cast<std::size_t>(at)] = special;
        if (at >= 0 && at + 7 < len) text[static_cast<std::size_t>(at + 7)] = '\t';
        for (int limit : {20, 200}) {
          SCOPED_TRACE("length " + std::to_string(len) + ", at " + std::to_string(at) +
                       ", limit " + std::to_string(limit));
          EXPECT_EQ(lay_out_with(text, limit, true), lay_out_with(text, limit, false));
        }
      }
    }
  }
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

// A stream, the right limit and tab stop it is laid out at, and the lines
// it must print.
struct layout_case {
  const char* name;
  token_stream stream;
  int right_limit;
  int tab_stop;
  std::string expected;  // lines as lines() shows them
};

void check_layouts(const std::vector<layout_case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(lay_out(c.stream, c.right_limit, c.tab_stop)), c.expected);
  }
}

// `first` and `pieces` tokens of 1000 bytes glued to it, longer than the
// open line can hold; every piece begins with `lead`. `run` is set to the
// text of them all.
token_stream glued_run(const std::string& first, int pieces, const std::string& lead,
                       std::string& run) {
  token_stream s = {{NO_SEPARATOR, first}};
  run = first;
  for (int i = 0; i < pieces; ++i) {
    std::string piece = lead + std::string(1000 - lead.size(), 'q');
    s.push_back({NO_SEPARATOR, piece});
    run += piece;
  }
  return s;
}

// Trimming takes off the separators that end a line, and nothing else:
// token text passes byte for byte, white space at its end included, since
// a comment line may end in blanks and tabs.
TEST(Filler, TrimTakesOffSeparatorsAndKeepsTokenText) {
  std::string run;
  token_stream glued = glued_run("x", 5, "", run);
  glued.push_back({NO_SEPARATOR, " \t "});
  check_layouts({
      {"comment line printed whole by a break", {{NO_SEPARATOR, "x"}, {1, ";"},
       {9, "{ abc \n"}, {NO_SEPARATOR, "  def }"}}, 1, 8, "x|;|{ abc |  def }|"},
      {"comment line ending in a tab", {{NO_SEPARATOR, "{ abcdef \t \n"},
       {NO_SEPARATOR, "}"}}, 5, 8, "{ abcdef \t |}|"},
      {"comment open at the end, behind a break", {{NO_SEPARATOR, "x"},
       {8, "{ note  "}}, 5, 8, "x|{ note  |"},
      {"text before the separator a break falls on",
       {{NO_SEPARATOR, "ab  "}, {10, std::string(20, 'c')}}, 10, 8,
       "ab  |" + std::string(20, 'c') + "|"},
      {"glued run written out as it grows", glued, 78, 8, run + " \t |"},
      // Two separators side by side: the break falls on the second, and the
      // first, now at the end of the broken line, takes no blanks of the
      // justification: "ab cd" has 3 columns to gain.
      {"separator ending a broken line", {{NO_SEPARATOR, "ab"}, {10, "cd"},
       {10, ""}, {10, "efghijkl"}}, 8, 8, "ab    cd|efghijkl|"},
  });
}

// A line wider than a signed count of columns can hold is simply too wide:
// it prints whole, and the next separator still breaks it. Tab stops of 2^30
// columns and more cross 2^31 columns in two tabs.
TEST(Filler, LineWiderThanAnyCountOfColumnsIsStillTooWide) {
  const std::string tabs = "{\t\t\t}";
  std::string run;
  token_stream streamed = glued_run("x", 5, "\t", run);
  streamed.push_back({1, ";"});
  check_layouts({
      {"tabs at the start", {{NO_SEPARATOR, tabs}, {1, ";"}}, 78, 1 << 30,
       tabs + "|;|"},
      {"tabs at the widest tab stop", {{NO_SEPARATOR, tabs}, {1, ";"}}, 78, INT_MAX,
       tabs + "|;|"},
      {"tabs in the rest of a break", {{NO_SEPARATOR, "a"}, {8, tabs}, {1, ";"}}, 78,
       1 << 30, "a|" + tabs + "|;|"},
      {"tabs in a glued run written out as it grows", streamed, 78, 1 << 30,
       run + "|;|"},
  });
}

}  // namespace
