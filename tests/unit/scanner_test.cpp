// The scanner core: white space, blank lines, the dispatch on the first
// character, text-mode input and located diagnostics.
#include <gtest/gtest.h>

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

TEST(ScannerCore, EveryKindOfLineEndIsOneNewlineAndCtrlZEndsTheInput) {
  check_scans({
      {"a\r\nb", {"WORD a", "WORD b"}},
      {"a\rb", {"WORD a", "WORD b"}},
      {":\r=", {"SYMBOL :", "SYMBOL ="}},
      {"a\r\n\r\nb", {"WORD a", "BLANK_LINE \n", "WORD b"}, BLANKS},
      {"a\r\rb", {"WORD a", "BLANK_LINE \n", "WORD b"}, BLANKS},
      {"a\n\rb", {"WORD a", "BLANK_LINE \n", "WORD b"}, BLANKS},
      {"{a\rb}", {"LEAD_COMMENT_OPEN {a\n", "COMMENT b}"}},
      {"a\x1a b", {"WORD a"}},
      {"a\r\x1a\nb", {"WORD a"}},
      {"\x1a", {}},
  });
  EXPECT_EQ(diagnostic_of("x\r'a\rb'"), "pakto: string across lines at #2\n");
}

// A carriage return that ends one read and the newline that begins the next
// are one line end.
TEST(ScannerCore, CarriageReturnAndNewlineAcrossTwoReads) {
  const std::string before(64 * 1024 - 2, ' ');
  EXPECT_EQ(scan_all(before + "a\r\nb", BLANKS), (tokens{"WORD a", "WORD b"}));
  EXPECT_EQ(scan_all(before + "a\r\rb", BLANKS),
            (tokens{"WORD a", "BLANK_LINE \n", "WORD b"}));
  EXPECT_EQ(scan_all(before + "a\r", BLANKS), (tokens{"WORD a"}));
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

// A UTF-8 byte order mark at the start of a stream is taken off for the
// formatting pass to put back; anywhere else its bytes are symbols.
TEST(ScannerCore, ByteOrderMarkAtTheStreamStart) {
  const std::string marked = "\xEF\xBB\xBFprogram";
  scanner_on_bytes s(marked);
  EXPECT_TRUE(s->byte_order_mark);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_WORD);
  EXPECT_EQ(std::string(s->text, s->len), "program");
  scanner_on_bytes plain("program");
  EXPECT_FALSE(plain->byte_order_mark);
  EXPECT_EQ(scan_all("x \xEF\xBB\xBF").size(), 4u);
}

TEST(ScannerCore, EmptyStreamGivesEofAgainAndAgain) {
  const std::string empty;
  scanner_on_bytes s(empty);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_EOF);
  EXPECT_EQ(std::string(s->text, s->len), "EOF");
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_EOF);
}

// Malformed input is a result like any other: the scanner says what and
// where, and a later stream starts afresh.
TEST(ScannerCore, MalformedInputEndsTheStreamWithALocatedError) {
  const std::string bad = "a\n'x";
  scanner_on_bytes s(bad);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_WORD);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_ERROR);
  EXPECT_EQ(s->error.what, pakto::diagnostic::eof_in_string);
  EXPECT_EQ(pakto::diagnostic_text(s->error), "pakto: EOF in string at #2\n");
  const std::string good = "b";
  s.next_stream(good);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_WORD);
  EXPECT_EQ(s->line_no, 1u);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_EOF);
}

TEST(ScannerCore, IdentifierLimitIs1023Characters) {
  std::string longest(1023, 'a');
  EXPECT_EQ(scan_all(longest + " b"), (tokens{"WORD " + longest, "WORD b"}));
  EXPECT_EQ(diagnostic_of("\n" + longest + "a"),
            "pakto: string too long at #2\n");
}

TEST(ScannerCore, DiagnosticsCountLinesInWhiteSpaceBlankLinesAndComments) {
  EXPECT_EQ(diagnostic_of("a\n\n\n\n'x"),
            "pakto: EOF in string at #5\n");
  EXPECT_EQ(diagnostic_of("a\n\n\n\n'x", BLANKS),
            "pakto: EOF in string at #5\n");
  EXPECT_EQ(diagnostic_of("{1\n2\n3}\n'x"),
            "pakto: EOF in string at #4\n");
}

}  // namespace

namespace {

using namespace pakto_test;

TEST(ScannerCore, WordsAreWholeAcrossBlocks) {
  std::string word(40, 'w');
  for (std::size_t gap : {64 * 1024 - 10, 64 * 1024 - 16, 64 * 1024 - 17}) {
    SCOPED_TRACE(gap);
    EXPECT_EQ(scan_all(std::string(gap, ' ') + word + " x", PASCAL),
              (tokens{"WORD " + word, "WORD x"}));
  }
  EXPECT_EQ(scan_all("abcdefghijklmnopqrstuvwxyz0123456789_\r\nz"),
            (tokens{"WORD abcdefghijklmnopqrstuvwxyz0123456789_", "WORD z"}));
}

}  // namespace

namespace {

using namespace pakto_test;

// The reader hands the scanner whole tokens whatever the reads return: a
// token that spans two reads, white space longer than any read, reads that
// are all carriage returns, a Ctrl-Z far into the stream, a token at the
// limit of its length ending the stream.
TEST(ScannerCore, TokensAreWholeWhereverTheReadsEnd) {
  const std::size_t read_size = 64 * 1024;
  const std::string word(1023, 'w');
  const std::string body(1000, 'c');
  struct window_case {
    std::string input;
    tokens expected;
  };
  const std::vector<window_case> cases = {
      {std::string(read_size - 500, ' ') + "{" + body + "}x",
       {"LEAD_COMMENT {" + body + "}", "WORD x"}},
      {std::string(read_size - 3, ' ') + "'" + body + "'",
       {"STRING '" + body + "'"}},
      {std::string(read_size - 7, ' ') + word, {"WORD " + word}},
      {std::string(3 * read_size + 5, ' ') + "a\n" + std::string(read_size, '\n') + "b",
       {"WORD a", "WORD b"}},
      {"a" + std::string(2 * read_size, '\r') + "b", {"WORD a", "WORD b"}},
      {std::string(read_size + 9, ' ') + "z\x1A" + "ignored", {"WORD z"}},
      {std::string(read_size - 1, ' ') + "(*)" + body + "*)",
       {"LEAD_COMMENT (*)" + body + "*)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "input of " << c.input.size() << " bytes");
    EXPECT_EQ(scan_all(c.input), c.expected);
  }
  EXPECT_EQ(scan_all(std::string(read_size - 7, '\n') + word + "w").back(),
            "ERROR pakto: string too long at #65530\n");
}

}  // namespace
