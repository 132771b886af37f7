// Malformed input as a result: what, where, and the message alone.
#include <gtest/gtest.h>

#include "scanner/scanner.h"
#include "test_support.h"

namespace {

using namespace pakto_test;

// Malformed input is a result like any other: the scanner says what and
// where, and a later stream starts afresh.
TEST(Diagnostics, MalformedInputEndsTheStreamWithALocatedError) {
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
TEST(Diagnostics, MessageAloneLeavesOutTheNameAndTheLine) {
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

}  // namespace
