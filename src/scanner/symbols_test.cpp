// The tokens a first byte begins: words and symbols, those of two
// characters among them, and the literals a symbol character begins. And
// two tokens written side by side read back as the same two tokens: every
// pair of symbols, and of the words, numbers, literals and comments around
// them, compacted and scanned again, in both modes, with and without
// comment control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/settings.h"
#include "pass/format.h"
#include "scanner/symbols.h"
#include "test_support.h"

namespace {

using namespace pakto_test;

// The tokens to pair: every printable character that is a token by itself,
// every symbol of two characters of the mode, and a few of each other kind,
// those with open ends among them.
std::vector<std::string> tokens_of_mode(bool modula) {
  std::vector<std::string> candidates;
  for (char c = '!'; c <= '~'; ++c) candidates.push_back(std::string(1, c));
  for (const pakto::symbol_pair& pair : pakto::TWO_CHARACTER_SYMBOLS)
    candidates.push_back(std::string{pair.first, pair.second});
  for (const char* other : {"a", "e", "_x", "&a", "1", "1e", "1E", "1.5", "1e5", "$1E", "#13",
                            "#$1B", "#&17", "#%1", "#&", "...", "%1", "1.", "0FFH", "17B", "'a'",
                            "\"a\"", "{c}", "(*c*)",
                            "<*", "*>", "\xEF", "\xBB\xBF", "\xC3\xA9", "x\xE9", "`a`", "`a\nb`",
                            "'''\na\n'''"})
    candidates.push_back(other);
  std::vector<std::string> tokens;
  for (const std::string& candidate : candidates) {
    pakto_test::tokens alone = scan_all(candidate, {modula, false});
    if (alone.size() == 1 && alone[0].rfind("ERROR", 0) != 0) tokens.push_back(candidate);
  }
  return tokens;
}

// The tokens as a compiler reads them: whether a comment begins its line
// is layout, not program.
pakto_test::tokens program_tokens(const std::string& source, scan_mode mode) {
  pakto_test::tokens all = scan_all(source, mode);
  for (std::string& token : all)
    if (token.rfind("LEAD_", 0) == 0) token.erase(0, 5);
  return all;
}

// A run of the formatting pass into a string, one stream per call.
class compactor {
 public:
  explicit compactor(const pakto::settings& chosen)
      : f_(std::make_unique<pakto::formatter>(chosen.passing())) {
    f_->lay.out.sink = &out_;
  }
  std::string operator()(const std::string& source) {
    out_.clear();
    int fd = pakto_test::memory_file(source);
    pakto::open_input(f_->scan.input, fd);
    pakto::format_stream(*f_);
    pakto::flush_output(f_->lay.out);
    ::close(fd);
    return out_;
  }

 private:
  std::unique_ptr<pakto::formatter> f_;
  std::string out_;
};

struct option_set {
  bool modula;
  bool comment_control;
  int right_limit;
};

TEST(GluedTokens, EveryPairScansBackToItsTwoTokens) {
  for (option_set set : {option_set{false, false, 78}, option_set{false, true, 78},
                         option_set{true, false, 78}, option_set{true, true, 78},
                         option_set{false, false, 3}}) {
    SCOPED_TRACE(std::string(set.modula ? "-m " : "") + (set.comment_control ? "-c " : "") +
                 "-r" + std::to_string(set.right_limit));
    pakto::settings chosen;
    chosen.modula_mode = set.modula;
    chosen.comment_control = set.comment_control;
    chosen.right_limit = static_cast<int16_t>(set.right_limit);
    compactor compact(chosen);
    const scan_mode mode{set.modula, false};
    const std::vector<std::string> tokens = tokens_of_mode(set.modula);
    ASSERT_GT(tokens.size(), 40u);
    int failures = 0;
    for (const std::string& first : tokens) {
      for (const std::string& second : tokens) {
        const std::string source = first + " " + second;
        const pakto_test::tokens expected = program_tokens(source, mode);
        if (expected.size() != 2) continue;  // "{c} }" and the like read otherwise
        const std::string written = compact(source);
        if (program_tokens(written, mode) != expected && ++failures <= 20)
          ADD_FAILURE() << "'" << source << "' written as '" << written << "'";
      }
    }
    EXPECT_EQ(failures, 0);
  }
}

// The policy's classes tell the open end the scanner gives their tokens.
TEST(GluedTokens, ClassesTellTheScannersOpenEnds) {
  for (bool modula : {false, true}) {
    for (const std::string& token : tokens_of_mode(modula)) {
      pakto_test::scanner_on_bytes scan(token, {modula, false});
      pakto::token_kind kind = pakto::next_token(*scan);
      EXPECT_EQ(
          pakto::open_end_of_class(pakto::token_class_of(modula, kind, scan->text, scan->len)),
          pakto::open_end_of(modula, kind, scan->text, scan->len))
          << token << (modula ? " (-m)" : "");
    }
  }
}

TEST(Symbols, SplitsOperatorsAndPunctuation) {
  check_scans({
      {"x:=y", {"WORD x", "SYMBOL :=", "WORD y"}},
      {": =", {"SYMBOL :", "SYMBOL ="}},
      {"...", {"SYMBOL ..."}},
      {"...", {"SYMBOL ..", "SYMBOL ."}, MODULA},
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
TEST(Symbols, SymbolsOfTwoCharactersStayWhole) {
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

// What Free Pascal, Delphi and Mac Pascal read as one token: "@@" (the
// address of a procedure variable itself), "..." (the variadic marker) and
// the octal and binary character codes; Modula-2 reads none of them.
TEST(Symbols, DialectTokensStayWhole) {
  check_scans({
      {"x:=@@f;", {"WORD x", "SYMBOL :=", "SYMBOL @@", "WORD f", "DELIMITER ;"}},
      {"@@@ @ @", {"SYMBOL @@", "SYMBOL @", "SYMBOL @", "SYMBOL @"}},
      {"(fmt; ...)", {"LPAREN (", "WORD fmt", "DELIMITER ;", "SYMBOL ...", "RPAREN )"}},
      {".... ..", {"SYMBOL ...", "SYMBOL .", "SYMBOL .."}},
      {"1...5", {"NUMBER 1", "SYMBOL ...", "NUMBER 5"}},
      {"#&101#%1000001'a'#$41", {"NUMBER #&101", "NUMBER #%1000001", "STRING 'a'",
                                 "NUMBER #$41"}},
      {"#& #%x #&19", {"NUMBER #&", "NUMBER #%", "WORD x", "NUMBER #&19"}},
      {"@@f ... #&1", {"SYMBOL @", "SYMBOL @", "WORD f", "SYMBOL ..", "SYMBOL .",
                       "SYMBOL #", "SYMBOL &", "NUMBER 1"}, MODULA},
  });
  EXPECT_EQ(scan_all("#&" + std::string(1021, '1')).size(), 1u);
  EXPECT_EQ(diagnostic_of("#%" + std::string(1022, '1')), "pakto: number too long at #1\n");
}

// "&" before an identifier byte begins a word ("&begin", the octal "&17"),
// "%" before a digit a binary number; both only in Pascal mode, where
// Modula-2 has "&" for AND.
TEST(Symbols, AmpersandWordsAndPercentNumbers) {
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
TEST(Symbols, NotesAfterTheFinalEnd) {
  check_scans({
      {"end.", {"WORD end", "FINAL_DOT ."}},
      {"END {c} (*d*)\n// e\n  .", {"WORD END", "COMMENT {c}", "COMMENT (*d*)",
                                    "LEAD_LINE_COMMENT // e\n", "FINAL_DOT ."}},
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

TEST(Symbols, NotesStartAfreshInEveryStream) {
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

TEST(Symbols, WordsKeepTheirCaseAndMayBeginWithUnderscore) {
  check_scans({
      {"Begin a_1 _a __ x_", {"WORD Begin", "WORD a_1", "WORD _a", "WORD __",
                              "WORD x_"}},
      {"_a", {"WORD _a"}, MODULA},
      {"var _x", {"WORD var", "WORD _x"}},
  });
}

TEST(Symbols, HashIsACharacterCodeOnlyInPascalMode) {
  check_scans({
      {"#13 #$0D", {"NUMBER #13", "NUMBER #$0D"}},
      {"#A", {"SYMBOL #", "WORD A"}},
      {"#13", {"SYMBOL #", "NUMBER 13"}, MODULA},
  });
}

TEST(Symbols, BytesOutsideTheClassesAreOneCharacterSymbols) {
  EXPECT_EQ(scan_all(std::string("a\0b", 3)),
            (tokens{"WORD a", std::string("SYMBOL \0", 8), "WORD b"}));
  EXPECT_EQ(scan_all("\x83\xC0", MODULA), (tokens{"SYMBOL \x83", "SYMBOL \xC0"}));
  EXPECT_EQ(scan_all("\x01"), (tokens{"SYMBOL \x01"}));
}

// In Pascal a byte from 0x80 up is a word byte, wherever it stands in the
// word: UTF-8 identifiers and those of a code page are words.
TEST(Symbols, BytesFromHexEightyUpAreWordBytesInPascal) {
  check_scans({
      {"var \xC3\x84rger:x\xC3\xA9;", {"WORD var", "WORD \xC3\x84rger", "SYMBOL :",
                                       "WORD x\xC3\xA9", "DELIMITER ;"}},
      {"\x83\xC0 Gr\xF6\xDF" "e", {"WORD \x83\xC0", "WORD Gr\xF6\xDF" "e"}},
      {"12\xC3\xA9 &\xC3\xA9 end\xC3\xA9.", {"NUMBER 12", "WORD \xC3\xA9", "WORD &\xC3\xA9",
                                             "WORD end\xC3\xA9", "SYMBOL ."}},
      {"var \xC3\x84", {"WORD var", "SYMBOL \xC3", "SYMBOL \x84"}, MODULA},
  });
  EXPECT_EQ(scan_all("\xC3" + std::string(1022, '\xA9')).size(), 1u);
  EXPECT_EQ(diagnostic_of("\xC3" + std::string(1023, '\xA9')), "pakto: string too long at #1\n");
}

}  // namespace
