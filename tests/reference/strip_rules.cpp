#include "strip_rules.h"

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

// A brace comment's "}" that did not close it: read flat, any "}" but its
// last byte; read nested, one more than its inner openers account for.
bool hidden_closer(const std::string& whole, bool cut_by_input_end, bool read_nested) {
  std::size_t closers = 0, openers = 0;
  for (std::size_t i = 1; i < whole.size(); ++i) {
    closers += whole[i] == '}';
    openers += whole[i] == '{';
  }
  // The last byte closes the comment, unless the end of the input did.
  if (!cut_by_input_end && whole.back() == '}') --closers;
  return closers > (read_nested ? openers : 0);
}

bool end_in_doubt(const std::string& whole, bool cut_by_input_end, bool read_nested) {
  if (!read_nested && begins_with(whole, "(*") && whole.find("(*", 2) != std::string::npos)
    return true;
  if (whole.empty() || whole[0] != '{') return false;
  if (!read_nested && whole.find('{', 1) != std::string::npos) return true;
  return hidden_closer(whole, cut_by_input_end, read_nested);
}

}  // namespace

bool strip_keeps(const std::string& whole, bool cut_by_input_end, bool read_nested) {
  for (const char* opener : {"{$", "(*$", "{!", "(*!", "//!"})
    if (begins_with(whole, opener)) return true;
  return holds_notice_word(whole) || end_in_doubt(whole, cut_by_input_end, read_nested) ||
         whole.size() > LONGEST_DROPPED_COMMENT;
}

}  // namespace reference
