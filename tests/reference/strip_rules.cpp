#include "strip_rules.h"

#include "reference_reader.h"

#include <cctype>
#include <cstring>

namespace reference {

namespace {

bool begins_with(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool holds_notice_word(const std::string& text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"copyright", "licence", "license"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// Whether a "{" or "}" of a brace comment is the second byte of a two-byte
// Shift-JIS character to pakto: it stands right behind a lead byte, the
// pairing running from the start of its line, and its line before it is
// no well-formed UTF-8. Such a byte neither opens nor closes to pakto; a
// reader that knows no Shift-JIS takes it for what it is.
bool hidden_brace(const std::string& whole) {
  std::size_t line_start = 0;
  bool next_is_trail = false;
  for (std::size_t i = 1; i < whole.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(whole[i]);
    if ((c == '{' || c == '}') && next_is_trail && !is_well_formed_utf8(whole, line_start, i))
      return true;
    if (c == '\n') line_start = i + 1;
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    const bool trail = (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
    next_is_trail = next_is_trail && trail ? false : lead;
  }
  return false;
}

bool end_in_doubt(const std::string& whole, bool read_nested) {
  if (!read_nested && begins_with(whole, "(*") && whole.find("(*", 2) != std::string::npos)
    return true;
  if (whole.empty() || whole[0] != '{') return false;
  if (!read_nested && whole.find('{', 1) != std::string::npos) return true;
  return hidden_brace(whole);
}

}  // namespace

bool strip_keeps(const std::string& whole, bool read_nested) {
  for (const char* opener : {"{$", "(*$", "{!", "(*!", "//!"})
    if (begins_with(whole, opener)) return true;
  return holds_notice_word(whole) || end_in_doubt(whole, read_nested) ||
         whole.size() > LONGEST_DROPPED_COMMENT;
}

}  // namespace reference
