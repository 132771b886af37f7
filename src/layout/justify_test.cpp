// Justification of one broken line: which separators take the blanks, in
// which order and direction, with and without tabs.
#include <gtest/gtest.h>

#include <memory>

#include "layout/layout.h"
#include "test_support.h"

namespace {

// The same numbers every run: a test's cases are a fixed table, only long.
struct random_numbers {
  unsigned seed;
  unsigned operator()(unsigned bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  }
};

// A line written as its texts with the codes of the separators between
// them: {"program", 10, "p", 1, ";"} and so on.
struct piece {
  int code;          // separator code, or -1 for text
  std::string text;  // for text pieces
  piece(int c) : code(c) {}
  piece(const char* t) : code(-1), text(t) {}
};

constexpr int16_t TEXT = -1;  // the code of a text byte in a line written per byte

struct justified {
  std::string printed;
  int passes;
};

// The program's justification of a line written per byte: the separators
// listed as the filler holds them (a byte for the blank of one that prints
// a blank, none for one that prints none), then the closed form for a line
// without tabs whose codes it counts, the passes for any other line.
int justify_bytes(const std::string& bytes, std::vector<int16_t>& codes,
                  int target, int tab_stop, bool from_right) {
  std::string held;
  std::vector<int> positions;
  std::vector<std::size_t> byte_of;  // where each separator stands in `bytes`
  std::vector<int16_t> separator_codes;
  bool plain = bytes.find('\t') == std::string::npos;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (codes[i] < 0) {
      held += bytes[i];
      continue;
    }
    positions.push_back(static_cast<int>(held.size()));
    byte_of.push_back(i);
    separator_codes.push_back(codes[i]);
    held.append(static_cast<std::size_t>(pakto::held_blanks(codes[i])), ' ');
    plain = plain && codes[i] < pakto::PLAIN_CODES;
  }
  const int count = static_cast<int>(positions.size());
  pakto::line_view line{held.data(), static_cast<int>(held.size()),
                        positions.data(), separator_codes.data(), count};
  int width = pakto::measure(line, tab_stop);
  if (width >= target) return 0;
  int passes;
  if (plain && count > 0) {
    auto map = std::make_unique<pakto::code_map>();
    pakto::map_codes(separator_codes.data(), count, *map);
    pakto::plain_justification plan;
    passes = pakto::plan_plain_justification(map->count, width, target, from_right, plan);
    std::vector<uint64_t> cuts(static_cast<std::size_t>(map->words));
    pakto::plan_cuts(plan, *map, cuts.data());
    int met = 0;
    for (int k = 0; k < count; ++k) {
      int16_t& code = separator_codes[static_cast<std::size_t>(k)];
      const int blanks = pakto::justified_blanks(plan, code, met);
      // Every separator that prints other than it holds cuts the line, and
      // so does every one of the last pass, which counts them as met.
      if (blanks != pakto::held_blanks(code) || plan.in_last_pass[code] != 0) {
        EXPECT_EQ((cuts[k / 64] >> (k % 64)) & 1u, 1u) << "separator " << k;
      }
      code = static_cast<int16_t>(code % 10 + 10 * blanks);
    }
  } else {
    auto tabs = std::make_unique<pakto::tab_map>();
    passes = pakto::justify_passes(line, width, target, tab_stop, from_right, *tabs);
  }
  for (std::size_t k = 0; k < byte_of.size(); ++k) codes[byte_of[k]] = separator_codes[k];
  return passes;
}

justified run_justify(const std::vector<piece>& pieces, int target,
                      int direction) {
  std::string bytes;
  std::vector<int16_t> codes;
  for (const auto& p : pieces) {
    if (p.code >= 0) {
      bytes += ' ';
      codes.push_back(static_cast<int16_t>(p.code));
    } else {
      bytes += p.text;
      codes.insert(codes.end(), p.text.size(), TEXT);
    }
  }
  int passes = justify_bytes(bytes, codes, target, 8, direction != 0);
  std::string printed;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (codes[i] < 0)
      printed += bytes[i];
    else
      printed += std::string(static_cast<std::size_t>(codes[i] / 10), ' ');
  }
  return {printed, passes};
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

struct justify_case {
  const char* name;
  std::vector<piece> line;
  int target;
  int direction;
  std::string expected;
};

TEST(Justify, BlanksGoByPreferenceAndDirection) {
  const std::vector<piece> program = {"program", 10, "p", 1, ";", 9, "var", 10,
                                      "i", 8, ":"};
  const std::vector<justify_case> cases = {
      {"preferred first, then normal and required, left to right", program, 20,
       0, "program  p;  var  i:"},
      {"the same right to left", program, 20, 1, "program p;  var  i :"},
      {"one preferred separator", {"integer", 1, ";", 9, "begin", 10, "for", 10, "i"},
       20, 1, "integer; begin for i"},
      {"normal separators alternate before tight joins",
       {"x", 8, ":=", 8, "1", 1, ";"}, 20, 0, "x" + blanks(8) + ":=" + blanks(7) + "1;"},
      {"only the preferred grow", {"a", 1, ";", 9, "b", 1, ",", 9, "c"}, 12, 0,
       "a;" + blanks(4) + "b," + blanks(3) + "c"},
      {"a single separator takes everything", {"a", 8, ":="}, 78, 0,
       "a" + blanks(75) + ":="},
      {"a single separator, short target", {"a", 8, ":="}, 5, 1, "a  :="},
      {"the first required separator", {"abcde", 10, "fghij", 10, "klmno", 10, "pqrs"},
       23, 0, "abcde  fghij klmno pqrs"},
      {"the last required separator", {"abcde", 10, "fghij", 10, "klmno", 10, "pqrs"},
       23, 1, "abcde fghij klmno  pqrs"},
      {"end separators join last", {"a", 0, "b"}, 4, 0, "a  b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_justify(c.line, c.target, c.direction).printed, c.expected);
  }
}

TEST(Justify, TabsSwallowBlanksAndUndoneWideningsEndRightToLeftPasses) {
  const std::vector<piece> line = {"a", 1, "{\t}", 8, "{\t}", 1, "a"};
  EXPECT_EQ(run_justify(line, 20, 0).printed,
            "a" + blanks(2) + "{\t}" + blanks(5) + "{\t}" + blanks(2) + "a");
  EXPECT_EQ(run_justify(line, 20, 1).printed,
            "a{\t}" + blanks(5) + "{\t}" + blanks(2) + "a");
}

TEST(Justify, LineWithoutSeparatorsStopsAtTheBandsLastMove) {
  justified result = run_justify({"abcdef"}, 20, 0);
  EXPECT_EQ(result.printed, "abcdef");
  EXPECT_EQ(result.passes, 20);
  EXPECT_EQ(run_justify({"abcdef"}, 5, 0).passes, 0);  // already wide enough
  EXPECT_EQ(run_justify({"abc"}, 8, 0).passes, 10);    // the band stops at 0..100
}

}  // namespace

namespace {

// The rule for lines with tabs as written: measure the whole line after
// every tentative widening, undo one that passes the target.
int reference_width(const std::string& bytes, const std::vector<int16_t>& codes,
                    int tab_stop) {
  int width = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (codes[i] >= 0)
      width += codes[i] / 10;
    else if (bytes[i] == '\t')
      width = (width / tab_stop + 1) * tab_stop;
    else
      ++width;
  }
  return width;
}

// Returns the number of passes. The band stops growing at ten times the
// target, the right limit the filler justifies to.
int reference_justify(const std::string& bytes, std::vector<int16_t>& codes,
                      int target, int tab_stop, int direction) {
  int width = reference_width(bytes, codes, tab_stop);
  int floor = 9, ceiling = 10;
  int passes = 0;
  const int n = static_cast<int>(bytes.size());
  while (width < target) {
    ++passes;
    int kept = 0;
    for (int step = 0; step < n; ++step) {
      int i = direction == 0 ? step : n - 1 - step;
      if (codes[i] < floor || codes[i] >= ceiling) continue;
      codes[i] += 10;
      int tentative = reference_width(bytes, codes, tab_stop);
      if (tentative > target) {
        codes[i] -= 10;
        if (direction == 0) continue;
        break;
      }
      width = tentative;
      if (width == target) break;
      ++kept;
    }
    if (kept != 0) continue;
    if (floor > 0) {
      --floor;
      ceiling += 10;
    } else if (ceiling >= 10 * target) {
      break;
    } else {
      ceiling += 10;
    }
  }
  return passes;
}

TEST(Justify, LinesWithTabsMatchTheRuleAsWritten) {
  random_numbers next{12345};
  const int16_t kinds[] = {0, 1, 4, 8, 9, 10};
  for (int round = 0; round < 400; ++round) {
    const int tab_stop = 1 + static_cast<int>(next(9));
    std::string bytes;
    std::vector<int16_t> codes;
    int pieces = 2 + static_cast<int>(next(30));
    for (int p = 0; p < pieces; ++p) {
      if (p > 0) {
        bytes += ' ';
        codes.push_back(kinds[next(6)]);
      }
      int len = 1 + static_cast<int>(next(5));
      for (int c = 0; c < len; ++c) {
        bytes += next(4) == 0 ? '\t' : 'x';
        codes.push_back(TEXT);
      }
    }
    int target = reference_width(bytes, codes, tab_stop) + 1 + static_cast<int>(next(40));
    int direction = static_cast<int>(next(2));
    std::vector<int16_t> expected = codes;
    reference_justify(bytes, expected, target, tab_stop, direction);
    justify_bytes(bytes, codes, target, tab_stop, direction != 0);
    ASSERT_EQ(codes, expected) << "round " << round;
  }
}

// Lines without tabs take their blanks without running the passes; the
// codes and the pass count must still be the rule's. Codes beyond the
// formatting pass's own (which take the passes), targets out of reach and
// long lines exercise every way the passes end.
TEST(Justify, LinesWithoutTabsMatchTheRuleAsWritten) {
  random_numbers next{2024};
  const int16_t kinds[] = {0, 1, 4, 8, 9, 10, 9, 8, 10, 3, 15, 20, 37, 100, 170};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    std::vector<int16_t> codes;
    // Now and then more separators than one count of a code holds at once.
    int pieces = 1 + static_cast<int>(next(round % 7 == 0 ? 100 : 25));
    int kind_range = round % 3 == 0 ? 15 : 6;  // mostly the formatting pass's codes
    for (int p = 0; p < pieces; ++p) {
      if (p > 0) {
        bytes += ' ';
        codes.push_back(kinds[next(static_cast<unsigned>(kind_range))]);
      }
      int len = 1 + static_cast<int>(next(7));
      bytes.append(static_cast<std::size_t>(len), 'x');
      codes.insert(codes.end(), static_cast<std::size_t>(len), TEXT);
    }
    int width = reference_width(bytes, codes, 8);
    int target = width + static_cast<int>(next(round % 5 == 0 ? 300 : 40));
    int direction = static_cast<int>(next(2));
    std::vector<int16_t> expected = codes;
    int expected_passes = reference_justify(bytes, expected, target, 8, direction);
    int passes = justify_bytes(bytes, codes, target, 8, direction != 0);
    ASSERT_EQ(codes, expected) << "round " << round;
    ASSERT_EQ(passes, expected_passes) << "round " << round;
  }
}

// Found by fuzzing: at a right limit of 512 a line whose last token holds a
// tab could take no more blanks, and every pass measured the whole line for
// every separator. The width after a widening now comes from where the tabs
// stand; the result is the same.
TEST(Justify, TabLineThatCannotReachAWideTarget) {
  std::vector<piece> line;
  for (int i = 0; i < 240; ++i) {
    if (i) line.push_back(10);
    line.push_back("a");
  }
  line.push_back(8);
  line.push_back("'\t'");
  // 489 columns; the tab moves a stop after every 8 blanks before it, to 497
  // and 505; 7 more are swallowed, and the next would pass 512.
  justified result = run_justify(line, 512, 0);
  EXPECT_EQ(result.printed.size(), 482u + 23u);
}

}  // namespace

namespace {

using pakto_test::NO_SEPARATOR;
using pakto_test::token_stream;

// The same rule, met by the filler itself: a line of random texts (with
// tabs, now and then) and separator codes of the formatting pass, fed
// through the filler's entry points at a right limit wider than it, then
// a word that does not fit behind it. The filler breaks before that word
// and justifies the line to the limit; the printed line must be the one
// the rule as written gives. Every other line is printed from the right,
// as the filler flips the direction with every broken line.
TEST(Justify, BrokenLinesOfTheFillerMatchTheRuleAsWritten) {
  random_numbers next{77};
  const int16_t pass_codes[] = {0, 1, 4, 8, 9, 10};
  for (int round = 0; round < 2000; ++round) {
    const bool with_tabs = round % 2 == 1;
    const int tab_stop = 1 + static_cast<int>(next(9));
    token_stream stream;
    std::string bytes;
    std::vector<int16_t> codes;
    const int pieces = 1 + static_cast<int>(next(30));
    for (int p = 0; p < pieces; ++p) {
      int code = NO_SEPARATOR;
      if (p > 0) {
        code = pass_codes[next(6)];
        bytes += ' ';
        codes.push_back(static_cast<int16_t>(code));
      }
      std::string text;
      // A tab only behind the first byte: a text of the filler's line never
      // begins one, as no token of the pass does but a comment's.
      const int len = 1 + static_cast<int>(next(6));
      for (int c = 0; c < len; ++c) text += with_tabs && c > 0 && next(4) == 0 ? '\t' : 'x';
      stream.push_back({code, text});
      bytes += text;
      codes.insert(codes.end(), text.size(), TEXT);
    }
    const int width = reference_width(bytes, codes, tab_stop);
    const int limit = width + 1 + static_cast<int>(next(40));
    if (limit > pakto::LINE_CAPACITY / 2) continue;
    const bool from_right = next(2) == 1;
    pakto_test::captured_layout run(limit, tab_stop);
    if (from_right) {
      // One broken line first turns the direction.
      lay_out(run, {{NO_SEPARATOR, std::string(static_cast<std::size_t>(limit), 'q')}, {10, "z"}});
    }
    stream.push_back({0, std::string(static_cast<std::size_t>(limit), 'y')});
    const std::string printed = lay_out(run, stream);
    std::vector<int16_t> expected_codes = codes;
    reference_justify(bytes, expected_codes, limit, tab_stop, from_right ? 1 : 0);
    std::string expected;
    for (std::size_t i = 0; i < bytes.size(); ++i)
      expected += expected_codes[i] < 0 ? std::string(1, bytes[i])
                                        : std::string(static_cast<std::size_t>(expected_codes[i] / 10), ' ');
    ASSERT_EQ(printed.substr(0, printed.find('\n')), expected)
        << "round " << round << ", limit " << limit << ", tab stop " << tab_stop
        << (from_right ? ", from the right" : "");
  }
}

// Short lines take plans the filler remembers: the same shapes of line
// come back, from either end, in one layout, while other shapes take the
// same slots, and the limit changes under it. Every line must still be
// the rule's.
TEST(Justify, RememberedPlansOfShortLinesMatchTheRuleAsWritten) {
  random_numbers next{4242};
  const int16_t pass_codes[] = {0, 1, 4, 8, 9, 10};
  struct shape {
    token_stream stream;
    std::string bytes;
    std::vector<int16_t> codes;
  };
  std::vector<shape> shapes(3000);
  for (shape& s : shapes) {
    const int pieces = 2 + static_cast<int>(next(8));  // up to 8 separators
    for (int p = 0; p < pieces; ++p) {
      int code = NO_SEPARATOR;
      if (p > 0) {
        code = pass_codes[next(6)];
        s.bytes += ' ';
        s.codes.push_back(static_cast<int16_t>(code));
      }
      const std::string text(1 + next(4), 'x');  // the line stays narrower than either limit
      s.stream.push_back({code, text});
      s.bytes += text;
      s.codes.insert(s.codes.end(), text.size(), TEXT);
    }
  }
  pakto_test::captured_layout run(50);
  bool from_right = false;
  for (int round = 0; round < 20000; ++round) {
    // Half the rounds at another limit: what was remembered for the first
    // does not hold for the second.
    const int limit = round % 4000 < 2000 ? 50 : 47;
    run.lay().options.right_limit = limit;
    // A few shapes most of the time, as real code has them, and now and
    // then any.
    const shape& s = shapes[next(round % 3 == 0 ? 3000 : 40)];
    const bool want_right = next(2) == 1;
    if (want_right != from_right) {
      // One broken line turns the direction.
      lay_out(run, {{NO_SEPARATOR, std::string(static_cast<std::size_t>(limit), 'q')}, {10, "z"}});
      from_right = want_right;
    }
    token_stream stream = s.stream;
    stream.push_back({0, std::string(static_cast<std::size_t>(limit), 'y')});
    const std::string printed = lay_out(run, stream);
    std::vector<int16_t> expected_codes = s.codes;
    reference_justify(s.bytes, expected_codes, limit, 8, from_right ? 1 : 0);
    std::string expected;
    for (std::size_t i = 0; i < s.bytes.size(); ++i)
      expected += expected_codes[i] < 0 ? std::string(1, s.bytes[i])
                                        : std::string(static_cast<std::size_t>(expected_codes[i] / 10), ' ');
    ASSERT_EQ(printed.substr(0, printed.find('\n')), expected)
        << "round " << round << ", limit " << limit << (from_right ? ", from the right" : "");
  }
}

// Lines whose plans take the same slot of the memo, in turn: each finds
// the other's plan there, and must not take it for its own.
TEST(Justify, ShortLinesWhosePlansShareASlotKeepTheirOwn) {
  const int limit = 250;
  const std::vector<std::vector<int16_t>> code_sets = {{8}, {9}, {8, 8}, {9, 10}, {1, 9, 4}};
  struct line_shape {
    std::vector<int16_t> codes;
    int deficit;
  };
  // The line of the codes, its first text as long as it takes to lack
  // `deficit` columns.
  auto stream_of = [](const line_shape& shape, int width) {
    token_stream stream;
    int rest = 0;
    for (int16_t code : shape.codes) rest += 1 + pakto::held_blanks(code);
    stream.push_back({NO_SEPARATOR, std::string(static_cast<std::size_t>(width - rest), 'x')});
    for (int16_t code : shape.codes) stream.push_back({code, "x"});
    return stream;
  };
  auto slot_of = [&](const line_shape& shape) {
    uint64_t key = uint64_t(shape.deficit) << pakto::KEY_DEFICIT_SHIFT;
    for (int16_t code : shape.codes) key += uint64_t{1} << (pakto::KEY_COUNT_BITS * code);
    auto memo = std::make_unique<pakto::plan_memo>();
    return &pakto::memo_slot(*memo, key) - memo->slots;
  };
  std::vector<std::vector<line_shape>> by_slot(pakto::MEMO_SLOTS);
  for (const auto& codes : code_sets)
    for (int deficit = 1; deficit <= 200; ++deficit) {
      line_shape shape{codes, deficit};
      by_slot[static_cast<std::size_t>(slot_of(shape))].push_back(shape);
    }
  int pairs = 0;
  for (const auto& sharing : by_slot) {
    if (sharing.size() < 2) continue;
    ++pairs;
    pakto_test::captured_layout run(limit);
    for (int turn = 0; turn < 4; ++turn) {
      const line_shape& shape = sharing[static_cast<std::size_t>(turn % 2)];
      token_stream stream = stream_of(shape, limit - shape.deficit);
      std::string bytes;
      std::vector<int16_t> codes;
      for (const auto& [code, text] : stream) {
        if (code != NO_SEPARATOR) {
          bytes += ' ';
          codes.push_back(code);
        }
        bytes += text;
        codes.insert(codes.end(), text.size(), TEXT);
      }
      // The line and the long word behind it each turn the direction, so
      // every turn starts from the left.
      stream.push_back({0, std::string(static_cast<std::size_t>(limit), 'y')});
      const std::string printed = lay_out(run, stream);
      reference_justify(bytes, codes, limit, 8, 0);
      std::string expected;
      for (std::size_t i = 0; i < bytes.size(); ++i)
        expected += codes[i] < 0 ? std::string(1, bytes[i])
                                 : std::string(static_cast<std::size_t>(codes[i] / 10), ' ');
      ASSERT_EQ(printed.substr(0, printed.find('\n')), expected)
          << "deficit " << shape.deficit << ", turn " << turn;
    }
  }
  EXPECT_GT(pairs, 10);  // the table above must give some
}

}  // namespace
