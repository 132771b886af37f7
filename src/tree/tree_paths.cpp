/*
 * Works on paths purely as strings, without asking the file system. absolute_path brings a path to
 * the one normal form that lies_under, common_folder and relative_path count on, where a folder
 * has no trailing slash unless it is the root. relative_path and join_path then carry an input's
 * place under one folder over to another.
 */
#include "tree/tree_paths.h"

#include <cstring>
#include <vector>

namespace pakto {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_folded(const std::string& name, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  if (name.size() <= n) return false;  // a name of the suffix alone is hidden
  for (std::size_t i = 0; i < n; ++i)
    if (lower(name[name.size() - n + i]) != suffix[i]) return false;
  return true;
}

}  // namespace

bool has_source_suffix(const std::string& name, bool modula) {
  static const char* const pascal[] = {".pas", ".pp", ".p", ".inc", ".lpr", ".dpr", ".dpk"};
  static const char* const modula2[] = {".mod", ".def"};
  if (modula) {
    for (const char* s : modula2)
      if (ends_with_folded(name, s)) return true;
    return false;
  }
  for (const char* s : pascal)
    if (ends_with_folded(name, s)) return true;
  return false;
}

std::string absolute_path(const std::string& cwd, const std::string& path) {
  std::string whole = !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
  std::vector<std::string> parts;
  std::size_t at = 0;
  // A trailing slash leaves one last empty part, which is dropped; the step past the end then
  // stops the loop.
  while (at <= whole.size()) {
    std::size_t slash = whole.find('/', at);
    if (slash == std::string::npos) slash = whole.size();
    std::string part = whole.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string normal;
  for (const auto& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

std::string parent_folder(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool lies_under(const std::string& folder, const std::string& path) {
  if (folder == "/") return true;
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

std::string common_folder(const std::string& a, const std::string& b) {
  // Climbs from `a` until `b` lies under it; the root holds everything, so the loop ends there at
  // the latest.
  std::string folder = a;
  while (!lies_under(folder, b)) folder = parent_folder(folder);
  return folder;
}

std::string relative_path(const std::string& folder, const std::string& path) {
  if (path.size() == folder.size()) return "";
  // The root already ends in its slash, so one character goes; for "/r" three go, and "/r/x/a.pas"
  // leaves "x/a.pas".
  return path.substr(folder == "/" ? 1 : folder.size() + 1);
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (name.empty()) return folder;
  if (folder.empty()) return name;
  // A slash is added only where none stands; those the user typed stay, so "o//" gives
  // "o//a/b.pas".
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool begins_with_components(const std::string& path, const std::string& prefix) {
  // Needed apart: with an empty prefix the test below would look for a slash at the start of a
  // relative path.
  if (prefix.empty()) return true;
  return path.compare(0, prefix.size(), prefix) == 0 &&
         (path.size() == prefix.size() || path[prefix.size()] == '/');
}

}  // namespace pakto
