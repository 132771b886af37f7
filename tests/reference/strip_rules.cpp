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

bool end_in_doubt(const std::string& whole, bool cut_by_input_end) {
  if (whole.empty() || whole[0] != '{') return false;
  if (whole.find('{', 1) != std::string::npos) return true;
  const std::size_t brace = whole.find('}');
  if (brace == std::string::npos) return false;
  return brace + 1 < whole.size() || cut_by_input_end;
}

}  // namespace

bool strip_keeps(const std::string& whole, bool cut_by_input_end) {
  for (const char* opener : {"{$", "(*$", "{!", "(*!", "//!"})
    if (begins_with(whole, opener)) return true;
  return holds_notice_word(whole) || end_in_doubt(whole, cut_by_input_end) ||
         whole.size() > LONGEST_DROPPED_COMMENT;
}

}  // namespace reference
