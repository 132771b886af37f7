/*
 * Decides which names the walk takes. The constructor turns each exclusion into a bare glob and
 * two flags, so that excluded() only has to choose between the name and the whole path before it
 * calls glob_matches. Suffixes and exclusions are judged apart: is_source() knows nothing of the
 * excludes.
 */
#include "tree/tree_selection.h"

#include "tree/tree_paths.h"

namespace pakto {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_folded(const std::string& name, const std::string& suffix) {
  if (name.size() <= suffix.size()) return false;  // a name of the suffix alone is hidden
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (lower(name[name.size() - suffix.size() + i]) != lower(suffix[i])) return false;
  return true;
}

}  // namespace

bool glob_matches(const char* pattern, const char* text) {
  for (;;) {
    if (pattern[0] == '*' && pattern[1] == '*') {
      const char* rest = pattern + 2;
      if (*rest == '/' && glob_matches(rest + 1, text)) return true;  // no folder at all
      // The rest is tried at the terminating zero too, so a final "**" matches even an empty text.
      for (const char* from = text;; ++from) {
        if (glob_matches(rest, from)) return true;
        if (*from == '\0') return false;
      }
    }
    if (*pattern == '*') {
      for (const char* from = text;; ++from) {
        if (glob_matches(pattern + 1, from)) return true;
        if (*from == '\0' || *from == '/') return false;
      }
    }
    if (*pattern == '\0') return *text == '\0';
    if (*text == '\0') return false;
    if (*pattern == '?' ? *text == '/' : *pattern != *text) return false;
    ++pattern;
    ++text;
  }
}

tree_selection::tree_selection(bool modula, std::vector<std::string> extensions,
                               const std::vector<std::string>& excludes)
    : modula_(modula), extensions_(std::move(extensions)) {
  for (std::string pattern : excludes) {
    exclusion e;
    while (pattern.size() > 1 && pattern.back() == '/') {
      pattern.pop_back();
      e.folders_only = true;
    }
    // Must come between the two strippings: "vendor/" is already "vendor", a name pattern, while
    // "/gen" still has its slash and so is held to the top.
    e.whole_path = pattern.find('/') != std::string::npos;
    if (pattern.size() > 1 && pattern[0] == '/') pattern.erase(0, 1);
    e.pattern = pattern;
    excludes_.push_back(e);
  }
}

bool tree_selection::is_source(const std::string& name) const {
  // A list of suffixes replaces the default ones, and modula_ then plays no part.
  if (extensions_.empty()) return has_source_suffix(name, modula_);
  for (const auto& suffix : extensions_)
    if (ends_with_folded(name, suffix)) return true;
  return false;
}

bool tree_selection::excluded(const std::string& below, bool folder) const {
  const std::size_t slash = below.rfind('/');
  const char* name = below.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  // The order of the patterns doesn't matter: none takes a name back in.
  for (const auto& e : excludes_) {
    if (e.folders_only && !folder) continue;
    if (glob_matches(e.pattern.c_str(), e.whole_path ? below.c_str() : name)) return true;
  }
  return false;
}

}  // namespace pakto
