/*
 * Runs the scanner and the layout on strings and hands back what they produce as plain values that
 * tests can compare. Both work through shared global state, so each scan opens its input, then
 * resets settings and begins the stream before pulling tokens until TOK_EOF.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto_test {

using namespace pakto;

const char* kind_name(token_kind kind) {
  // Indexed by the enumerator's value, so the order must match token_kind.
  static const char* const names[] = {
      "NONE",   "STRING",  "WORD",      "NUMBER",    "COMMENT",
      "COMMENT_OPEN", "LEAD_COMMENT", "LEAD_COMMENT_OPEN", "SYMBOL",
      "DELIMITER", "LPAREN", "RPAREN", "BLANK_LINE", "EOF"};
  return names[kind];
}

namespace {

void start_stream(scan_mode mode) {
  reset_settings();
  modula_mode = mode.modula;
  blank_lines = mode.blank_lines;
  begin_stream();
}

tokens scan_rest() {
  std::vector<std::string> tokens;
  for (;;) {
    token_kind kind = next_token();
    if (kind == TOK_EOF) break;
    // Cleared by hand so that one token's value does not carry over into the next call.
    newline_seen = 0;
    tokens.push_back(std::string(kind_name(kind)) + " " +
                     std::string(token_text, token_len));
  }
  return tokens;
}

}  // namespace

void start_scan(const std::string& input, scan_mode mode) {
  open_input_memory(input.data(), input.size());
  start_stream(mode);
}

tokens scan_all(const std::string& input, scan_mode mode) {
  start_scan(input, mode);
  return scan_rest();
}

tokens scan_all_from_file(const std::string& input, scan_mode mode) {
  std::FILE* file = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), file);
  // The reader gets the bare descriptor, so buffered bytes must reach the file and the offset
  // return to its start.
  std::fflush(file);
  std::rewind(file);
  open_input(fileno(file));
  start_stream(mode);
  tokens result = scan_rest();
  std::fclose(file);
  return result;
}

void check_scans(const std::vector<scan_case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "input: \"" << c.input << "\"");
    EXPECT_EQ(scan_all(c.input, c.mode), c.expected);
  }
}

void check_scans(std::vector<scan_case> cases, scan_mode mode) {
  for (auto& c : cases) c.mode = mode;
  check_scans(cases);
}

std::string lay_out(const token_stream& stream, int limit, bool keep_direction) {
  std::string printed;
  capture_output(&printed);
  if (!keep_direction) reset_layout();
  right_limit = static_cast<int16_t>(limit);
  for (const auto& [code, text] : stream) {
    // {NO_SEPARATOR, "a"}, {0, "b"} emits "a", then a blank with code 0, then "b".
    if (code != NO_SEPARATOR) emit(" ", 1, static_cast<int16_t>(code));
    emit(text.data(), static_cast<int>(text.size()), SP_TEXT);
  }
  end_line();
  flush_output();
  // The sink is a local string, so it is detached after the flush and before returning.
  capture_output(nullptr);
  right_limit = 78;
  return printed;
}

std::string lines(const std::string& printed) {
  std::string shown = printed;
  for (char& c : shown)
    if (c == '\n') c = '|';
  return shown;
}

}  // namespace pakto_test
