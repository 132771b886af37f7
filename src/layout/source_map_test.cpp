// The map writer's Base64 VLQ, against a decoder of this test's own
// written from the format; and the columns --translate counts in each
// tool's units.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "driver/translate.h"
#include "layout/source_map.h"

namespace {

using pakto::column_unit;

struct segment {
  int64_t column, source, line, source_column;
  bool mapped;
  bool operator==(const segment& o) const {
    return column == o.column && mapped == o.mapped &&
           (!mapped || (source == o.source && line == o.line && source_column == o.source_column));
  }
};

// The format, read from scratch: a digit is 6 bits of the alphabet, 5 of
// value and a continuation bit; the lowest bit of a value is its sign.
int64_t decode_value(const std::string& text, std::size_t& at) {
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  uint64_t value = 0;
  for (int shift = 0;; shift += 5) {
    const std::size_t digit = alphabet.find(text.at(at++));
    EXPECT_NE(digit, std::string::npos);
    value |= static_cast<uint64_t>(digit & 31) << shift;
    if ((digit & 32) == 0) break;
  }
  const int64_t magnitude = static_cast<int64_t>(value >> 1);
  return (value & 1) ? -magnitude : magnitude;
}

std::vector<std::vector<segment>> decode(const std::string& text) {
  std::vector<std::vector<segment>> lines(1);
  int64_t source = 0, line = 0, column = 0;
  std::size_t at = 0;
  int64_t out_column = 0;
  while (at < text.size()) {
    if (text[at] == ';') {
      lines.emplace_back();
      out_column = 0;
      ++at;
      continue;
    }
    // Between two segments of a line, and only there.
    if (text[at] == ',') {
      EXPECT_FALSE(lines.back().empty()) << "a \",\" before a line's first segment at " << at;
      ++at;
    } else {
      EXPECT_TRUE(lines.back().empty()) << "no \",\" between two segments at " << at;
    }
    std::vector<int64_t> fields;
    while (at < text.size() && text[at] != ',' && text[at] != ';')
      fields.push_back(decode_value(text, at));
    out_column += fields.at(0);
    segment s{out_column, 0, 0, 0, fields.size() >= 4};
    if (s.mapped) {
      source += fields[1];
      line += fields[2];
      column += fields[3];
      s.source = source;
      s.line = line;
      s.source_column = column;
    }
    lines.back().push_back(s);
  }
  return lines;
}

TEST(Vlq, ValuesRoundTrip) {
  std::mt19937_64 random(7);
  std::vector<int64_t> values = {0, 1, -1, 15, -15, 16, -16, 31, 32, -32, 1023, -1024,
                                 (int64_t{1} << 40), -(int64_t{1} << 40),
                                 (int64_t{1} << 62) - 1, -((int64_t{1} << 62) - 1)};
  for (int i = 0; i < 2000; ++i)
    values.push_back(static_cast<int64_t>(random() >> (random() % 63)) * (i % 2 ? 1 : -1));
  for (int64_t v : values) {
    char text[16];
    const int n = pakto::put_vlq(text, v);
    std::string s(text, static_cast<std::size_t>(n));
    std::size_t at = 0;
    EXPECT_EQ(decode_value(s, at), v) << s;
    EXPECT_EQ(at, s.size());
  }
  char text[16];
  EXPECT_EQ(std::string(text, pakto::put_vlq(text, 0)), "A");
  EXPECT_EQ(std::string(text, pakto::put_vlq(text, -1)), "D");
  EXPECT_EQ(std::string(text, pakto::put_vlq(text, 16)), "gB");
}

// Fields at the edges of one and two digits, and past them, through a
// whole segment.
TEST(Vlq, SegmentFieldsAtTheEdgesOfTheirDigits) {
  for (int64_t v : std::vector<int64_t>{0, 15, 16, -15, -16, 511, -511, 512, -512, 513, -513, 16383, -16384,
                    int64_t{1} << 33}) {
    std::string text;
    pakto::vlq_writer w;
    w.text = &text;
    const int64_t column = v < 0 ? -v : v;
    pakto::map_segment(w, 1, 0, 0, 0);
    pakto::map_segment(w, 1 + column, 0, column, column);
    pakto::map_segment(w, 1 + 2 * column, 0, 0, 0);
    const std::vector<std::vector<segment>> want = {
        {{1, 0, 0, 0, true}, {1 + column, 0, column, column, true},
         {1 + 2 * column, 0, 0, 0, true}}};
    EXPECT_EQ(decode(text), want) << v << ": " << text;
  }
}

// Random lists of lines of segments, written by the writer and read back
// by the decoder above: the same lists.
TEST(Vlq, SegmentListsRoundTrip) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    pakto::vlq_writer w;
    w.text = &text;
    std::vector<std::vector<segment>> want(1);
    const int lines = 1 + static_cast<int>(random() % 8);
    for (int l = 0; l < lines; ++l) {
      if (l > 0) {
        pakto::map_next_line(w);
        want.emplace_back();
      }
      int64_t column = 0;
      const int count = static_cast<int>(random() % 12);
      for (int k = 0; k < count; ++k) {
        column += 1 + random() % (k % 3 == 0 ? 1200 : 300);
        segment s{column, static_cast<int64_t>(random() % 4), static_cast<int64_t>(random() % 100000),
                  static_cast<int64_t>(random() % 1100), random() % 5 != 0};
        if (s.mapped)
          pakto::map_segment(w, s.column, s.source, s.line, s.source_column);
        else
          pakto::map_unmapped(w, s.column);
        want.back().push_back(s);
      }
    }
    EXPECT_EQ(decode(text), want) << text;
  }
}

// A printed line's tokens written in one go, in batches: lines of up to
// 300 tokens (several batches), fields of one digit and of many, tokens
// from nowhere among them, blanks added in front of some tokens (none, one
// or several shifts before a token, one right at its start), and lines
// written in pieces as a line far too wide is (a base of columns, the line
// not ended): read back by the decoder above, the same lists; written to a
// string, and through a block buffer (as to a map's file) that is nearly
// full as they begin, and never written past its end. In most rounds the
// tokens are noted as the layout notes them, with the fields written
// ahead (note_near), and now and then origins noted are dropped unwritten
// (forget_notes), as after malformed input: the same lists again.
TEST(Vlq, TokensOfALineInOneGo) {
  std::mt19937 random(13);
  auto block = std::make_unique<pakto::output_buffer>();
  std::string through_block;
  block->sink = &through_block;
  for (int round = 0; round < 600; ++round) {
    std::string text;
    pakto::vlq_writer w;
    std::size_t filler = 0;
    if (round % 2 == 0) {
      w.text = &text;
    } else {
      through_block.clear();
      w.out = block.get();
      filler = pakto::OUTPUT_BLOCK - 1 - random() % 4000;
      const std::string blanks(filler, ' ');
      pakto::write_output(*block, blanks.data(), blanks.size());
    }
    std::vector<std::vector<segment>> want(1);
    const int64_t source = random() % 3;
    const bool noted = round % 5 != 1;
    const int lines = 1 + static_cast<int>(random() % 6);
    for (int l = 0; l < lines; ++l) {
      int64_t base = 0;
      const int pieces = 1 + static_cast<int>(random() % 3);
      for (int piece = 0; piece < pieces; ++piece) {
        std::vector<pakto::token_origin> tokens;
        std::vector<pakto::column_shift> shifts;
        if (noted && round % 7 == 3 && random() % 3 == 0) {
          for (int dropped = 1 + static_cast<int>(random() % 3); dropped > 0; --dropped)
            pakto::note_near(w, source, 1 + static_cast<uint32_t>(random() % 3),
                             static_cast<uint32_t>(random() % 20));
          pakto::forget_notes(w);
        }
        const bool shifted = round % 3 != 0;
        const int count = static_cast<int>(random() % (round % 4 == 0 ? 300 : 20));
        int position = 0;
        int added = 0;
        for (int k = 0; k < count; ++k) {
          const int before = position;
          // Far fields now and then, a line's first token among them in
          // some rounds only: it is written without a "," before it.
          const int far = (k + round) % 7 == 0;
          position += 1 + static_cast<int>(random() % (far ? 900 : 12));
          // Shifts from just behind the token before up to this one's start.
          for (int n = shifted ? static_cast<int>(random() % 4) - 1 : 0; n > 0; --n) {
            const int from = random() % 2 ? position : before + 1 + static_cast<int>(random() % (position - before));
            if (!shifts.empty() && from < shifts.back().from) continue;
            added += static_cast<int>(random() % 30);
            shifts.push_back({from, added});
          }
          const bool mapped = random() % 9 != 0;
          const uint32_t line =
              mapped ? 1 + static_cast<uint32_t>(random() % ((k + round) % 5 ? 3 : 70000)) : 0;
          const uint32_t column = static_cast<uint32_t>(random() % ((k + round) % 3 ? 20 : 2000));
          tokens.push_back(
              {position, line, column, noted ? pakto::note_near(w, source, line, column) : 0});
          want.back().push_back({base + position + added, source, line - 1, column, mapped});
        }
        const bool ends = piece + 1 == pieces;
        if (shifted) {
          shifts.push_back({pakto::NO_SHIFT, added});
          pakto::map_tokens(w, base, tokens.data(), count, shifts.data(), source, ends);
        } else {
          pakto::map_tokens(w, base, tokens.data(), count, source, ends);
        }
        if (w.out != nullptr) {
          ASSERT_LE(block->used, pakto::OUTPUT_BLOCK);
        }
        base += position + added + 1;
      }
      want.emplace_back();
    }
    if (w.out != nullptr) {
      ASSERT_TRUE(pakto::flush_output(*block));
      text = through_block.substr(filler);
    }
    EXPECT_EQ(decode(text), want) << text;
  }
}

// gcc: a tab to the next multiple of 8, a UTF-8 character one column,
// from 1; fpc: bytes from 1.
TEST(TranslateColumns, EachToolInItsOwnUnits) {
  const std::string line = "\t\xC3\xA9x y";
  EXPECT_EQ(pakto::column_of_byte(line, 3, column_unit::display_from_one), 10);  // x
  EXPECT_EQ(pakto::byte_of_column(line, 10, column_unit::display_from_one), 3);
  EXPECT_EQ(pakto::byte_of_column(line, 5, column_unit::display_from_one), 0);  // in the tab
  EXPECT_EQ(pakto::column_of_byte(line, 5, column_unit::display_from_one), 12);  // y
  EXPECT_EQ(pakto::column_of_byte(line, 3, column_unit::bytes_from_one), 4);
  EXPECT_EQ(pakto::byte_of_column(line, 4, column_unit::bytes_from_one), 3);
  // Past the line's end, a column a byte.
  EXPECT_EQ(pakto::byte_of_column("ab", 5, column_unit::display_from_one), 4);
}

}  // namespace
