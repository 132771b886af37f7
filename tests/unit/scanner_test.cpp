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

// The symbols of two characters that later dialects of Pascal added, each
// one token so that no line break splits it; Modula-2 has its pragma
// brackets instead.
TEST(ScannerCore, SymbolsOfTwoCharactersStayWhole) {
  check_scans({
      {"+= -= *= /= ** >< << >> (. .)",
       {"SYMBOL +=", "SYMBOL -=", "SYMBOL *=", "SYMBOL /=", "SYMBOL **", "SYMBOL ><",
        "SYMBOL <<", "SYMBOL >>", "SYMBOL (.", "SYMBOL .)"}},
      {"a(.1.)", {"WORD a", "SYMBOL (.", "NUMBER 1", "SYMBOL .)"}},
      {"(*c*) (**) ..) x:=-1", {"LEAD_COMMENT (*c*)", "COMMENT (**)", "SYMBOL ..",
                                "RPAREN )", "WORD x", "SYMBOL :=", "SYMBOL -", "NUMBER 1"}},
      {"<<= >>> ***", {"SYMBOL <<", "SYMBOL =", "SYMBOL >>", "SYMBOL >", "SYMBOL **",
                       "SYMBOL *"}},
      {"+ = / =", {"SYMBOL +", "SYMBOL =", "SYMBOL /", "SYMBOL ="}},
      {"<* INLINE *> <= <<", {"SYMBOL <*", "WORD INLINE", "SYMBOL *>", "SYMBOL <=",
                              "SYMBOL <", "SYMBOL <"}, MODULA},
      {"+= ** >< (. .) *=", {"SYMBOL +", "SYMBOL =", "SYMBOL *", "SYMBOL *", "SYMBOL >",
                             "SYMBOL <", "LPAREN (", "SYMBOL .", "SYMBOL .",
                             "RPAREN )", "SYMBOL *", "SYMBOL ="}, MODULA},
      {"<* *>", {"SYMBOL <", "SYMBOL *", "SYMBOL *", "SYMBOL >"}},
  });
}

// "&" before an identifier byte begins a word ("&begin", the octal "&17"),
// "%" before a digit a binary number; both only in Pascal mode, where
// Modula-2 has "&" for AND.
TEST(ScannerCore, AmpersandWordsAndPercentNumbers) {
  check_scans({
      {"&begin &17 &_x %1010 %2", {"WORD &begin", "WORD &17", "WORD &_x",
                                   "NUMBER %1010", "NUMBER %2"}},
      {"x:=&17+%11;", {"WORD x", "SYMBOL :=", "WORD &17", "SYMBOL +", "NUMBER %11",
                       "DELIMITER ;"}},
      {"& x % y %a &&", {"SYMBOL &", "WORD x", "SYMBOL %", "WORD y", "SYMBOL %",
                         "WORD a", "SYMBOL &", "SYMBOL &"}},
      {"a&b %1", {"WORD a", "SYMBOL &", "WORD b", "SYMBOL %", "NUMBER 1"}, MODULA},
  });
  EXPECT_EQ(scan_all("&" + std::string(1022, 'a')).size(), 1u);
  EXPECT_EQ(diagnostic_of("&" + std::string(1023, 'a')), "pakto: string too long at #1\n");
  EXPECT_EQ(scan_all("%" + std::string(1022, '1')).size(), 1u);
  EXPECT_EQ(diagnostic_of("%" + std::string(1023, '1')), "pakto: number too long at #1\n");
}

// After the "." that follows the word "end" (white space and comments may
// stand between) the rest of the stream may be notes: a quote whose literal
// would run across its line end or to the input's end is a symbol, and a
// comment or an assembler block open at the input's end ends there.
TEST(ScannerCore, NotesAfterTheFinalEnd) {
  check_scans({
      {"end.", {"WORD end", "FINAL_DOT ."}},
      {"END {c} (*d*)\n// e\n  .", {"WORD END", "COMMENT {c}", "COMMENT (*d*)",
                                    "LEAD_COMMENT_OPEN // e\n", "FINAL_DOT ."}},
      {"end\n\n.", {"WORD end", "BLANK_LINE \n", "FINAL_DOT ."}, BLANKS},
      {"end. I don't\nknow 'what'", {"WORD end", "FINAL_DOT .", "WORD I", "WORD don",
                                      "SYMBOL '", "WORD t", "WORD know",
                                      "STRING 'what'"}},
      {"end. it's", {"WORD end", "FINAL_DOT .", "WORD it", "SYMBOL '", "WORD s"}},
      {"end. { open\n to the end", {"WORD end", "FINAL_DOT .", "COMMENT_OPEN { open\n",
                                     "COMMENT  to the end"}},
      {"end. (* open\n", {"WORD end", "FINAL_DOT .", "COMMENT_OPEN (* open\n"}},
      {"end. asm is\n  fun", {"WORD end", "FINAL_DOT .", "WORD asm", "ASM_OPEN is\n",
                               "ASM fun"}},
      {"end. asm { a\n b", {"WORD end", "FINAL_DOT .", "WORD asm", "ASM_OPEN { a\n",
                             "ASM  b"}},
      {"end.\nunit b; begin end.", {"WORD end", "FINAL_DOT .", "WORD unit", "WORD b",
                                    "DELIMITER ;", "WORD begin", "WORD end",
                                    "FINAL_DOT ."}},
      // Anything else after "end" ends the watch for the ".".
      {"end; . end .. end .) end x.", {"WORD end", "DELIMITER ;", "SYMBOL .", "WORD end",
                                       "SYMBOL ..", "WORD end", "SYMBOL .)", "WORD end",
                                       "WORD x", "SYMBOL ."}},
      {"end 'a' .", {"WORD end", "STRING 'a'", "SYMBOL ."}},
      {"x.end.y", {"WORD x", "SYMBOL .", "WORD end", "FINAL_DOT .", "WORD y"}},
      {"END.", {"WORD END", "SYMBOL ."}, MODULA},
  });
  // Before the final "end." the faults stay faults, and so do the limits
  // after it.
  EXPECT_EQ(diagnostic_of("end; it's\n"), "pakto: string across lines at #1\n");
  EXPECT_EQ(diagnostic_of("end x. it's"), "pakto: EOF in string at #1\n");
  EXPECT_EQ(diagnostic_of("end. '" + std::string(1030, 's')),
            "pakto: string too long at #1\n");
  EXPECT_EQ(diagnostic_of("end. {" + std::string(1030, 's')),
            "pakto: Comment too long at #1\n");
  EXPECT_EQ(diagnostic_of("end. asm " + std::string(1030, 's')),
            "pakto: asm line too long at #1\n");
  EXPECT_EQ(diagnostic_of("end. 'a\n"), "");
}

TEST(ScannerCore, NotesStartAfreshInEveryStream) {
  const std::string first = "end. it's";
  scanner_on_bytes s(first);
  while (pakto::next_token(*s) != pakto::TOK_EOF) {
  }
  const std::string second = "it's";
  s.next_stream(second);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_WORD);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_ERROR);
  EXPECT_EQ(s->error.what, pakto::diagnostic::eof_in_string);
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

// The message alone is what the located text holds between "pakto: " and
// " at #LINE": the tree mode places it after the file's name and line.
TEST(ScannerCore, MessageAloneLeavesOutTheNameAndTheLine) {
  struct message_case {
    std::string input;
    scan_mode mode;
    const char* message;
  };
  const message_case cases[] = {
      {"a\n{ open", PASCAL, "EOF in comment"},
      {"x := 'a\nb'", PASCAL, "string across lines"},
      {"x\n12AB;", MODULA, "Invalid numeric format /12AB/ ('H' expected)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    scanner_on_bytes s(c.input, c.mode);
    pakto::token_kind kind;
    while ((kind = pakto::next_token(*s)) != pakto::TOK_ERROR && kind != pakto::TOK_EOF) {
    }
    ASSERT_EQ(kind, pakto::TOK_ERROR);
    EXPECT_EQ(pakto::diagnostic_message(s->error), c.message);
    EXPECT_EQ(pakto::diagnostic_text(s->error), "pakto: " + std::string(c.message) +
                                                    " at #" + std::to_string(s->error.line) + "\n");
  }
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
