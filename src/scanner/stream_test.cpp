// The stream mechanics of the scanner: line ends of every kind and the end
// of the input, blank lines, the byte order mark, line counts and tokens
// whole wherever the reads end.
#include <gtest/gtest.h>

#include "scanner/scanner.h"
#include "test_support.h"

namespace {

using namespace pakto_test;

TEST(Stream, EveryKindOfLineEndIsOneNewlineAndCtrlZEndsTheInput) {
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
TEST(Stream, CarriageReturnAndNewlineAcrossTwoReads) {
  const std::string before(64 * 1024 - 2, ' ');
  EXPECT_EQ(scan_all(before + "a\r\nb", BLANKS), (tokens{"WORD a", "WORD b"}));
  EXPECT_EQ(scan_all(before + "a\r\rb", BLANKS),
            (tokens{"WORD a", "BLANK_LINE \n", "WORD b"}));
  EXPECT_EQ(scan_all(before + "a\r", BLANKS), (tokens{"WORD a"}));
}

TEST(Stream, BlankLinesAreHalvedRoundingUp) {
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
TEST(Stream, ByteOrderMarkAtTheStreamStart) {
  const std::string marked = "\xEF\xBB\xBFprogram";
  scanner_on_bytes s(marked);
  EXPECT_TRUE(s->byte_order_mark);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_WORD);
  EXPECT_EQ(std::string(s->text, s->len), "program");
  scanner_on_bytes plain("program");
  EXPECT_FALSE(plain->byte_order_mark);
  // Elsewhere its bytes are bytes of code: a word in Pascal, three symbols
  // in Modula-2.
  EXPECT_EQ(scan_all("x \xEF\xBB\xBF").size(), 2u);
  EXPECT_EQ(scan_all("x \xEF\xBB\xBF", MODULA).size(), 4u);
}

TEST(Stream, EmptyStreamGivesEofAgainAndAgain) {
  const std::string empty;
  scanner_on_bytes s(empty);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_EOF);
  EXPECT_EQ(std::string(s->text, s->len), "EOF");
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_EOF);
}

TEST(Stream, IdentifierLimitIs1023Characters) {
  std::string longest(1023, 'a');
  EXPECT_EQ(scan_all(longest + " b"), (tokens{"WORD " + longest, "WORD b"}));
  EXPECT_EQ(diagnostic_of("\n" + longest + "a"),
            "pakto: string too long at #2\n");
}

TEST(Stream, DiagnosticsCountLinesInWhiteSpaceBlankLinesAndComments) {
  EXPECT_EQ(diagnostic_of("a\n\n\n\n'x"),
            "pakto: EOF in string at #5\n");
  EXPECT_EQ(diagnostic_of("a\n\n\n\n'x", BLANKS),
            "pakto: EOF in string at #5\n");
  EXPECT_EQ(diagnostic_of("{1\n2\n3}\n'x"),
            "pakto: EOF in string at #4\n");
}

TEST(Stream, WordsAreWholeAcrossBlocks) {
  std::string word(40, 'w');
  for (std::size_t gap : {64 * 1024 - 10, 64 * 1024 - 16, 64 * 1024 - 17}) {
    SCOPED_TRACE(gap);
    EXPECT_EQ(scan_all(std::string(gap, ' ') + word + " x", PASCAL),
              (tokens{"WORD " + word, "WORD x"}));
  }
  EXPECT_EQ(scan_all("abcdefghijklmnopqrstuvwxyz0123456789_\r\nz"),
            (tokens{"WORD abcdefghijklmnopqrstuvwxyz0123456789_", "WORD z"}));
}

// The reader hands the scanner whole tokens whatever the reads return: a
// token that spans two reads, white space longer than any read, reads that
// are all carriage returns, a Ctrl-Z far into the stream, a token at the
// limit of its length ending the stream.
TEST(Stream, TokensAreWholeWhereverTheReadsEnd) {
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
