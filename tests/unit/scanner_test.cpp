// The scanner core: white space, blank lines, the dispatch on the first
// character, text-mode input and located diagnostics.
#include <gtest/gtest.h>

#include "driver/settings.h"
#include "scanner/scanner.h"
#include "test_support.h"

namespace {

using namespace pakto_test;



TEST(ScannerCore, SplitsOperatorsAndPunctuation) {
  check_scans({
      {"x:=y", {"WORD x", "SYMBOL :=", "WORD y"}},
      {": =", {"SYMBOL :", "SYMBOL ="}},
      {"...", {"SYMBOL ..", "SYMBOL ."}},
      {"=<", {"SYMBOL =", "SYMBOL <"}},
      {"<> <= >= < >", {"SYMBOL <>", "SYMBOL <=", "SYMBOL >=", "SYMBOL <",
                        "SYMBOL >"}},
      {"<> <=", {"SYMBOL <", "SYMBOL >", "SYMBOL <="}, MODULA},
      {"; , ( ) } [", {"DELIMITER ;", "DELIMITER ,", "LPAREN (", "RPAREN )",
                       "SYMBOL }", "SYMBOL ["}},
      {"( *", {"LPAREN (", "SYMBOL *"}},
      {"\"", {"SYMBOL \""}},
      {"{", {"SYMBOL {"}, MODULA},
      {"$FF", {"SYMBOL $", "WORD FF"}, MODULA},
  });
}

TEST(ScannerCore, WordsKeepTheirCaseAndMayBeginWithUnderscore) {
  check_scans({
      {"Begin a_1 _a __ x_", {"WORD Begin", "WORD a_1", "WORD _a", "WORD __",
                              "WORD x_"}},
      {"_a", {"WORD _a"}, MODULA},
      {"var _x", {"WORD var", "WORD _x"}},
  });
}

TEST(ScannerCore, HashIsACharacterCodeOnlyInPascalMode) {
  check_scans({
      {"#13 #$0D", {"NUMBER #13", "NUMBER #$0D"}},
      {"#A", {"SYMBOL #", "WORD A"}},
      {"#13", {"SYMBOL #", "NUMBER 13"}, MODULA},
  });
}

TEST(ScannerCore, BytesOutsideTheClassesAreOneCharacterSymbols) {
  EXPECT_EQ(scan_all(std::string("a\0b", 3)),
            (tokens{"WORD a", std::string("SYMBOL \0", 8), "WORD b"}));
  EXPECT_EQ(scan_all("\x83\xC0"), (tokens{"SYMBOL \x83", "SYMBOL \xC0"}));
  EXPECT_EQ(scan_all("\x01"), (tokens{"SYMBOL \x01"}));
}

TEST(ScannerCore, TextModeDropsCarriageReturnsAndStopsAtCtrlZ) {
  check_scans({
      {"a\r\nb", {"WORD a", "WORD b"}},
      {":\r=", {"SYMBOL :="}},
      {"'a\rb'", {"STRING 'ab'"}},
      {"a\x1a b", {"WORD a"}},
      {"\x1a", {}},
  });
}

TEST(ScannerCore, BlankLinesAreHalvedRoundingUp) {
  check_scans({
      {"a\n\nb", {"WORD a", "WORD b"}},
      {"a\n\nb", {"WORD a", "BLANK_LINE \n", "WORD b"}, BLANKS},
      {"a\n\n\nb", {"WORD a", "BLANK_LINE \n", "WORD b"}, BLANKS},
      {"a\n\n\n\nb", {"WORD a", "BLANK_LINE \n", "BLANK_LINE \n", "WORD b"},
       BLANKS},
      {"a\n  \t\n\n\n\nb", {"WORD a", "BLANK_LINE \n", "BLANK_LINE \n", "WORD b"},
       BLANKS},
      {"\nb", {"BLANK_LINE \n", "WORD b"}, BLANKS},
      {"\n\nb", {"BLANK_LINE \n", "WORD b"}, BLANKS},
      {"\n\n\nb", {"BLANK_LINE \n", "BLANK_LINE \n", "WORD b"}, BLANKS},
  });
}

TEST(ScannerCore, EmptyStreamGivesEofAgainAndAgain) {
  pakto_test::scan_all("");
  EXPECT_EQ(pakto::next_token(), pakto::TOK_EOF);
  EXPECT_STREQ(pakto::token_text, "EOF");
  EXPECT_EQ(pakto::next_token(), pakto::TOK_EOF);
}

TEST(ScannerCore, IdentifierLimitIs1023Characters) {
  std::string longest(1023, 'a');
  EXPECT_EQ(scan_all(longest + " b"), (tokens{"WORD " + longest, "WORD b"}));
  EXPECT_EXIT(scan_all("\n" + longest + "a"), testing::ExitedWithCode(1),
              "^pakto: string too long at #2\n$");
}

TEST(ScannerCore, DiagnosticsCountLinesInWhiteSpaceBlankLinesAndComments) {
  EXPECT_EXIT(scan_all("a\n\n\n\n'x"), testing::ExitedWithCode(1),
              "^pakto: EOF in string at #5\n$");
  EXPECT_EXIT(scan_all("a\n\n\n\n'x", BLANKS), testing::ExitedWithCode(1),
              "^pakto: EOF in string at #5\n$");
  EXPECT_EXIT(scan_all("{1\n2\n3}\n'x"), testing::ExitedWithCode(1),
              "^pakto: EOF in string at #4\n$");
}

}  // namespace

namespace {

using namespace pakto_test;

TEST(ScannerCore, WordsAreWholeAcrossBlocksAndCarriageReturns) {
  std::string word(40, 'w');
  for (std::size_t gap : {64 * 1024 - 10, 64 * 1024 - 16, 64 * 1024 - 17}) {
    SCOPED_TRACE(gap);
    EXPECT_EQ(scan_all_from_file(std::string(gap, ' ') + word + " x", PASCAL),
              (tokens{"WORD " + word, "WORD x"}));
  }
  EXPECT_EQ(scan_all("abcdefghijklmnopq\rrstuvwxyz0123456789_\r\nz"),
            (tokens{"WORD abcdefghijklmnopqrstuvwxyz0123456789_", "WORD z"}));
}

}  // namespace
