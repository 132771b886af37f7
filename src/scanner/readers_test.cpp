// The literals that a prefix begins ("#13", "#$1B", "&begin", "%1010") as
// the scanner and the walk over plain tokens read them, with the one reader
// both call. A fault of that reader is shared by the two readings, so each
// case is also held to the tokens written out below and to the tests' own
// reader, which shares no code with the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_reader.h"
#include "scanner/plain_tokens.h"
#include "scanner/scanner.h"
#include "test_support.h"
#include "walk_as_the_pass.h"

namespace {

using pakto_test::scan_mode;
using pakto_test::tokens;

// The tokens as "KIND text", and the walk's reading of them as text, each
// token the scanner read in brackets.
struct walked {
  tokens read;
  std::string shown;
  void add(const std::string& kind, const char* text, int len, bool by_scanner) {
    const std::string t(text, static_cast<std::size_t>(len));
    read.push_back(kind + " " + t);
    if (!shown.empty()) shown += ' ';
    shown += by_scanner ? "[" + t + "]" : t;
  }
};

// The formatting pass's reading: runs of the walk, the scanner between.
walked walk_tokens(const std::string& input, scan_mode mode) {
  pakto_test::scanner_on_bytes s(input, mode);
  walked out;
  pakto_test::walk_as_the_pass(
      *s,
      [&](const pakto::plain_token& token) {
        // The walk's own tokens have no kind: "PLAIN".
        out.add("PLAIN", token.text, token.len, false);
      },
      [&](const pakto::plain_token& token, pakto::token_kind kind) {
        out.add(pakto::TOKEN_KIND_NAMES[kind], token.text, token.len, false);
      },
      [&] {
        const pakto::token_kind kind = pakto::next_token(*s);
        if (kind == pakto::TOK_EOF) return false;
        if (kind == pakto::TOK_ERROR) {
          out.read.push_back("ERROR " + pakto::diagnostic_text(s->error));
          return false;
        }
        out.add(pakto::TOKEN_KIND_NAMES[kind], s->text, s->len, true);
        return true;
      });
  return out;
}

// The tests' own reader's tokens, by the same names.
tokens reference_tokens(const std::string& input, scan_mode mode) {
  reference::options opts;
  opts.modula = mode.modula;
  opts.blank_lines = mode.blank_lines;
  const reference::reading r = reference::read_tokens(reference::as_read(input), opts);
  tokens out;
  for (const reference::token& t : r.tokens)
    out.push_back(std::string(reference::name_of(t.what)) + " " + t.text);
  if (r.malformed != reference::fault::none) out.push_back("ERROR " + reference::located_message(r));
  return out;
}

struct literal_case {
  std::string input;
  tokens expected;    // every token, as the rules read them
  std::string taken;  // the walk's reading: the scanner's tokens in brackets
  scan_mode mode = pakto_test::PASCAL;
};

// The walk's reading is the rules' reading: for its plain tokens, which
// have no kind, the texts alone.
bool same_reading(const tokens& walked_read, const tokens& want) {
  if (walked_read.size() != want.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::string& got = walked_read[i];
    if (got.rfind("PLAIN ", 0) == 0
            ? got.substr(6) != want[i].substr(want[i].find(' ') + 1)
            : got != want[i])
      return false;
  }
  return true;
}

void check_literals(const std::vector<literal_case>& cases) {
  for (const literal_case& c : cases) {
    SCOPED_TRACE("input [" + c.input + "]" + (c.mode.modula ? " Modula-2" : "") +
                 (c.mode.blank_lines ? " blank lines" : ""));
    EXPECT_EQ(reference_tokens(c.input, c.mode), c.expected) << "the table and the rules";
    EXPECT_EQ(pakto_test::scan_all(c.input, c.mode), c.expected) << "the scanner";
    const walked w = walk_tokens(c.input, c.mode);
    EXPECT_TRUE(same_reading(w.read, c.expected)) << "the walk read " << w.shown;
    EXPECT_EQ(w.shown, c.taken) << "what the walk took";
  }
}

// The first token of a stream is always the scanner's: each input begins
// with "s".
TEST(PrefixedLiterals, ReadAlikeByTheScannerAndBesideTheWalk) {
  check_literals({
      {"s #13;", {"WORD s", "NUMBER #13", "DELIMITER ;"}, "[s] #13 ;"},
      {"s #255#0 #1.5", {"WORD s", "NUMBER #255", "NUMBER #0", "NUMBER #1", "SYMBOL .", "NUMBER 5"},
       "[s] #255 #0 #1 . 5"},
      {"s #$0D;#$;#$1b", {"WORD s", "NUMBER #$0D", "DELIMITER ;", "NUMBER #$", "DELIMITER ;",
                          "NUMBER #$1b"},
       "[s] #$0D ; #$ ; #$1b"},
      {"s #&17 #%101 #& #%;", {"WORD s", "NUMBER #&17", "NUMBER #%101", "NUMBER #&", "NUMBER #%",
                               "DELIMITER ;"},
       "[s] #&17 #%101 #& #% ;"},
      // A string and the codes around it are tokens of their own.
      {"s 'a'#13'b'#10#$0A''", {"WORD s", "STRING 'a'", "NUMBER #13", "STRING 'b'", "NUMBER #10",
                                "NUMBER #$0A", "STRING ''"},
       "[s] 'a' #13 'b' #10 #$0A ''"},
      {"s %1010 %12 %9;", {"WORD s", "NUMBER %1010", "NUMBER %12", "NUMBER %9", "DELIMITER ;"},
       "[s] %1010 %12 %9 ;"},
      {"s &begin &17 &_x &\xC3\xA9t;", {"WORD s", "WORD &begin", "WORD &17", "WORD &_x",
                                        "WORD &\xC3\xA9t", "DELIMITER ;"},
       "[s] &begin &17 &_x &\xC3\xA9t ;"},
      // Alone, each is a symbol, and what stands behind it the next token.
      {"s # x #( & ; %a %", {"WORD s", "SYMBOL #", "WORD x", "SYMBOL #", "LPAREN (", "SYMBOL &",
                             "DELIMITER ;", "SYMBOL %", "WORD a", "SYMBOL %"},
       "[s] # x # ( & ; % a %"},
      {"s x\n#13\n  %1 &y", {"WORD s", "WORD x", "NUMBER #13", "NUMBER %1", "WORD &y"},
       "[s] x #13 %1 &y"},
      // A literal whose digits a word byte follows ends inside what the
      // marks read as one run: the scanner reads on from there.
      {"s #13abc x", {"WORD s", "NUMBER #13", "WORD abc", "WORD x"}, "[s] [#13] [abc] x"},
      {"s %1x #$FFG #$G y", {"WORD s", "NUMBER %1", "WORD x", "NUMBER #$FF", "WORD G",
                             "NUMBER #$", "WORD G", "WORD y"},
       "[s] [%1] [x] [#$FF] [G] [#$] [G] y"},
      {"s #12\xC3\xA9 #&x", {"WORD s", "NUMBER #12", "WORD \xC3\xA9", "NUMBER #&", "WORD x"},
       "[s] [#12] [\xC3\xA9] #& x"},
      // A blank line that is kept is the scanner's, which reports it; the
      // walk reads on behind it.
      {"s x\n\n#13 %1\n\n&y", {"WORD s", "WORD x", "BLANK_LINE \n", "NUMBER #13", "NUMBER %1",
                               "BLANK_LINE \n", "WORD &y"},
       "[s] x [\n] #13 %1 [\n] &y", pakto_test::BLANKS},
      // Behind the program's final "end." they are read as before it.
      {"s end. #13 &x %1 #", {"WORD s", "WORD end", "FINAL_DOT .", "NUMBER #13", "WORD &x",
                              "NUMBER %1", "SYMBOL #"},
       "[s] end [.] #13 &x %1 #"},
      // Modula-2 has none of them: each byte is a symbol.
      {"s # & % #13 %1 &x", {"WORD s", "SYMBOL #", "SYMBOL &", "SYMBOL %", "SYMBOL #", "NUMBER 13",
                             "SYMBOL %", "NUMBER 1", "SYMBOL &", "WORD x"},
       "[s] # & % # 13 % 1 & x", pakto_test::MODULA},
  });
}

// The longest literal is read beside the walk; one byte more, and the
// scanner reads it and stops the run.
TEST(PrefixedLiterals, TheLongestIsReadBesideTheWalkAndALongerOneStopsTheRun) {
  struct long_case {
    std::string prefix;
    char body;
    const char* kind;
    const char* message;
  };
  const long_case cases[] = {{"#", '7', "NUMBER", "number too long"},
                             {"#$", 'F', "NUMBER", "hex number too long"},
                             {"#&", '7', "NUMBER", "number too long"},
                             {"%", '1', "NUMBER", "number too long"},
                             {"&", 'x', "WORD", "string too long"}};
  for (const long_case& c : cases) {
    const std::string longest =
        c.prefix + std::string(pakto::MAX_TOKEN_LEN - c.prefix.size(), c.body);
    check_literals({
        {"s " + longest + " x", {"WORD s", c.kind + (" " + longest), "WORD x"},
         "[s] " + longest + " x"},
        {"s " + longest + c.body + " x",
         {"WORD s", std::string("ERROR pakto: ") + c.message + " at #1\n"}, "[s]"},
    });
  }
}

}  // namespace
