// What the stripper finds in a comment's text: the words of a legal notice,
// in any case and at any place, and a brace.
#include <gtest/gtest.h>

#include <string>

#include "joining/comment_stripper.h"

namespace {

// The text as the stripper reads it: with bytes to spare behind it, as the
// input window has, and those bytes telltale letters, which must not count.
pakto::piece_facts facts_of(const std::string& text) {
  std::string padded = text + "*copyright{license";
  return pakto::read_piece(padded.data(), static_cast<int>(text.size()));
}

TEST(CommentStripper, NoticeWordsInAnyCaseAnywhere) {
  struct notice_case {
    std::string text;
    bool notice;
  };
  const notice_case cases[] = {
      {"{ Copyright (c) 2026 }", true},
      {"{ COPYRIGHT }", true},
      {"copyright", true},
      {"(* under the licence *)", true},
      {"// LiCeNsE: MIT", true},
      {"{ unlicensed }", true},
      {"{ copy right }", false},
      {"{ lice nse, li cence, copyrigh }", false},
      {"{ cen yri }", false},
      {"", false},
      {"copyrigh", false},  // the rest of the word lies behind the text
      {std::string(40, 'x') + "copyright", true},
      {"license" + std::string(40, 'x'), true},
      {std::string(15, 'x') + "copyrigh" + std::string(15, 'x'), false},
  };
  for (const notice_case& c : cases) EXPECT_EQ(facts_of(c.text).notice, c.notice) << c.text;
  // Every place across the sixteen-byte steps.
  for (std::size_t at = 0; at < 40; ++at) {
    EXPECT_TRUE(facts_of(std::string(at, '.') + "Licence" + std::string(40 - at, '.')).notice)
        << at;
    EXPECT_FALSE(facts_of(std::string(at, '.') + "Licenc").notice) << at;
  }
}

TEST(CommentStripper, BracesAnywhereButBehindTheText) {
  EXPECT_TRUE(facts_of("{").brace);
  EXPECT_TRUE(facts_of(std::string(33, ' ') + "{ ").brace);
  EXPECT_FALSE(facts_of(" outer }").brace);
  EXPECT_FALSE(facts_of(std::string(16, ' ')).brace);
}

// A "(*" whose two bytes both stand in the text, at every place across the
// sixteen-byte steps; a "(" at the text's end has a "*" behind it, which
// does not count.
TEST(CommentStripper, ParenOpenersAnywhereButAcrossTheTextsEnd) {
  for (std::size_t at = 0; at < 40; ++at) {
    EXPECT_TRUE(facts_of(std::string(at, ' ') + "(*").paren) << at;
    EXPECT_FALSE(facts_of(std::string(at, ' ') + "(").paren) << at;
    EXPECT_FALSE(facts_of(std::string(at, ' ') + "( * *) (\n").paren) << at;
  }
}

}  // namespace
