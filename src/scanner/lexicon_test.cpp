// The lexicon as the scanner reads it: every short text of symbol bytes,
// every byte between two letters, and the comment kinds, against the tests'
// own reader, which shares no code with the program. A row changed in the
// lexicon and not in the rules (a pair dropped, a byte's role changed)
// parts the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_reader.h"
#include "scanner/lexicon.h"
#include "scanner/scanner.h"
#include "test_support.h"

namespace {

using pakto_test::scan_mode;
using pakto_test::scanner_on_bytes;

struct read_token {
  std::string kind;
  std::string text;
  bool goes_on = false;       // a comment piece whose comment goes on
  bool line_comment = false;  // a piece of a "//" comment
  bool operator==(const read_token& o) const {
    return kind == o.kind && text == o.text && goes_on == o.goes_on &&
           line_comment == o.line_comment;
  }
};
std::ostream& operator<<(std::ostream& os, const read_token& t) {
  return os << t.kind << " [" << t.text << "]" << (t.goes_on ? " goes on" : "")
            << (t.line_comment ? " line" : "");
}

// The program's scanner: its tokens, by the names the tests' reader gives,
// and "FAULT" for malformed input.
std::vector<read_token> by_program(const std::string& input, bool modula) {
  scanner_on_bytes scan(input, scan_mode{modula, false});
  std::vector<read_token> out;
  for (;;) {
    const pakto::token_kind kind = pakto::next_token(*scan);
    if (kind == pakto::TOK_EOF) break;
    if (kind == pakto::TOK_ERROR) {
      out.push_back({"FAULT", ""});
      break;
    }
    read_token t{pakto::TOKEN_KIND_NAMES[kind], std::string(scan->text, scan->len)};
    if (pakto::is_comment_piece(kind)) {
      t.kind = "COMMENT";
      t.goes_on = pakto::continues_comment(kind);
      t.line_comment = pakto::has_trait(kind, pakto::TRAIT_LINE_COMMENT);
    }
    if (pakto::is_asm_piece(kind)) t.kind = "ASM";
    out.push_back(t);
  }
  return out;
}

std::vector<read_token> by_reference(const std::string& input, bool modula) {
  reference::options opts;
  opts.modula = modula;
  const reference::reading r = reference::read_tokens(reference::as_read(input), opts);
  std::vector<read_token> out;
  for (const reference::token& tok : r.tokens) {
    read_token t{reference::name_of(tok.what), tok.text};
    if (reference::is_comment(tok.what)) {
      t.goes_on = reference::is_open_comment(tok.what);
      // A line comment the input's end cuts off has no newline: a piece
      // closed on its line.
      t.line_comment = tok.line_comment && !tok.cut_by_input_end && !tok.text.empty() &&
                       tok.text.back() == '\n';
    }
    out.push_back(t);
  }
  if (r.malformed != reference::fault::none) out.push_back({"FAULT", ""});
  return out;
}

// The bytes of symbols, literals' prefixes and comment openers.
std::string symbol_bytes() {
  std::string bytes;
  for (int c = 0x21; c < 0x7F; ++c)
    if (!pakto::is_word_byte(true, static_cast<unsigned char>(c))) bytes += static_cast<char>(c);
  return bytes;
}

void expect_same_reading(const std::string& input, bool modula) {
  const auto want = by_reference(input, modula);
  const auto got = by_program(input, modula);
  EXPECT_EQ(got, want) << (modula ? "modula" : "pascal") << " input [" << input << "]";
}

TEST(Lexicon, EveryTwoOrThreeSymbolBytesReadAsTheRulesSay) {
  const std::string bytes = symbol_bytes();
  for (bool modula : {false, true})
    for (char a : bytes)
      for (char b : bytes) {
        expect_same_reading(std::string{a, b} + " x\n", modula);
        for (char c : bytes) {
          if (testing::Test::HasFailure()) return;  // one report is enough
          expect_same_reading(std::string{a, b, c} + "\n", modula);
        }
      }
}

// Every byte right behind a letter and before a digit or a letter: it
// continues the word or ends it, as the rules say of word bytes.
TEST(Lexicon, EveryByteBetweenLettersReadsAsTheRulesSay) {
  for (bool modula : {false, true})
    for (int c = 1; c < 256; ++c) {
      if (c == '\r' || c == 0x1A) continue;  // the reader takes them off, as the program does
      for (const char* around : {"a%cb\n", "a%c1 e%c\n", "1%c2\n"}) {
        char text[16];
        std::snprintf(text, sizeof text, around, c, c);
        expect_same_reading(text, modula);
      }
    }
}

// The comment kinds say what they are: a line comment is whole, and a
// piece of any other comment that ends with its line goes on.
TEST(Lexicon, CommentKindsTellLineCommentsFromCommentsThatGoOn) {
  for (const char* input : {"x // a {\n// b (*\ny", "x { a\n b } // c\n", "(* a\n*) // b",
                            "end. // notes\n{ x\n", "x //\n//\n"}) {
    expect_same_reading(input, false);
  }
  EXPECT_TRUE(pakto::continues_comment(pakto::TOK_COMMENT_OPEN));
  EXPECT_FALSE(pakto::continues_comment(pakto::TOK_LINE_COMMENT));
  EXPECT_FALSE(pakto::continues_comment(pakto::TOK_LEAD_LINE_COMMENT));
}

}  // namespace
