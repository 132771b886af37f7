// Which names under an operand the tree mode takes: the source files it
// compacts, by their suffixes (the default ones, or those of --ext), and
// the names --exclude leaves out, which it neither reads nor copies nor
// counts as outputs it no longer has an input for.
//
// An exclusion is a pattern as rsync and git users write them: "*" stands
// for any run of bytes but "/", "?" for one such byte, "**" for any run at
// all, "**/" for any folders or none. A pattern that ends in "/" takes
// folders only. A pattern with a "/" anywhere else is matched against the
// whole path below the operand ("tests/*.pas", "/gen"); one without is
// matched against the name alone, at any depth ("*.inc", "vendor/").
#pragma once

#include <string>
#include <vector>

namespace pakto {

// Whether `text` matches the pattern, as above.
bool glob_matches(const char* pattern, const char* text);

class tree_selection {
 public:
  tree_selection(bool modula, std::vector<std::string> extensions,
                 const std::vector<std::string>& excludes);

  bool is_source(const std::string& name) const;
  // `below`: the path below the operand, as "x/a.pas".
  bool excluded(const std::string& below, bool folder) const;

 private:
  struct exclusion {
    std::string pattern;
    bool folders_only = false;
    bool whole_path = false;
  };
  bool modula_;
  std::vector<std::string> extensions_;  // empty: the default suffixes
  std::vector<exclusion> excludes_;
};

}  // namespace pakto
