// Which words make a comment a legal notice under -s.
#include <gtest/gtest.h>

#include <string>

#include "driver/comment_stripper.h"

namespace {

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
      // Every place of a long text, the ends of the sixteen-byte steps too.
      {std::string(40, 'x') + "copyright", true},
      {"license" + std::string(40, 'x'), true},
      {std::string(13, 'x') + "licence" + std::string(13, 'x'), true},
      {std::string(15, 'x') + "copyrigh" + std::string(15, 'x'), false},
  };
  for (const notice_case& c : cases)
    EXPECT_EQ(pakto::holds_notice(c.text.data(), static_cast<int>(c.text.size())), c.notice)
        << c.text;
  // The word slides over forty offsets, so it also straddles the ends of the sixteen-byte steps:
  // at offset 10 it fills bytes 10 to 16 and crosses from the first sixteen into the next. The
  // trailing dots shrink as the leading ones grow, which keeps the text at 47 bytes throughout.
  for (std::size_t at = 0; at < 40; ++at) {
    std::string text = std::string(at, '.') + "Licence" + std::string(40 - at, '.');
    EXPECT_TRUE(pakto::holds_notice(text.data(), static_cast<int>(text.size()))) << at;
    // The same places with the last letter gone must give no notice, so six matching letters are
    // not enough at any offset.
    text = std::string(at, '.') + "Licenc" + std::string(40 - at, '.');
    EXPECT_FALSE(pakto::holds_notice(text.data(), static_cast<int>(text.size()))) << at;
  }
}

}  // namespace
