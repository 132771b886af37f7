// Two tokens written side by side read back as the same two tokens: every
// pair of symbols, and of the words, numbers, literals and comments around
// them, compacted and scanned again, in both modes, with and without
// comment control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/format.h"
#include "scanner/symbols.h"
#include "test_support.h"

namespace {

using pakto_test::scan_all;
using pakto_test::scan_mode;

// The tokens to pair: every printable character that is a token by itself,
// every symbol of two characters of the mode, and a few of each other kind,
// those with open ends among them.
std::vector<std::string> tokens_of_mode(bool modula) {
  std::vector<std::string> candidates;
  for (char c = '!'; c <= '~'; ++c) candidates.push_back(std::string(1, c));
  for (const pakto::symbol_pair& pair : pakto::TWO_CHARACTER_SYMBOLS)
    candidates.push_back(std::string{pair.first, pair.second});
  for (const char* other : {"a", "e", "_x", "&a", "1", "1e", "1E", "1.5", "1e5", "$1E", "#13",
                            "#$1B", "%1", "1.", "0FFH", "17B", "'a'", "\"a\"", "{c}", "(*c*)",
                            "<*", "*>"})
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
      : f_(std::make_unique<pakto::formatter>(chosen)) {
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

}  // namespace
