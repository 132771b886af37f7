// The path arithmetic of the tree mode: the suffix filter, normal absolute
// paths, the folder every input lies under, and where outputs go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/tree_paths.h"

namespace {

TEST(TreePaths, SourceSuffixesInAnyCase) {
  struct suffix_case {
    const char* name;
    bool pascal;
    bool modula;
  };
  // The refused names each probe one edge: "pas" has no dot, ".pas" is a suffix with nothing
  // before it, "x.pas.bak" has the suffix in the middle, and "x.ppu" and "x.module" only begin
  // with a known one.
  const suffix_case cases[] = {
      {"a.pas", true, false},  {"A.PAS", true, false}, {"b.pp", true, false},
      {"c.p", true, false},    {"d.Inc", true, false}, {"e.lpr", true, false},
      {"f.dpr", true, false},  {"g.DPK", true, false}, {"m.mod", false, true},
      {"n.DEF", false, true},  {"notes.txt", false, false}, {"pas", false, false},
      {"x.pas.bak", false, false}, {"x.p~", false, false}, {".pas", false, false},
      {"x.ppu", false, false}, {"x.module", false, false},
  };
  // Each name is tried in both modes, so a suffix of one language must also be refused in the
  // other.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pakto::has_source_suffix(c.name, false), c.pascal);
    EXPECT_EQ(pakto::has_source_suffix(c.name, true), c.modula);
  }
}

TEST(TreePaths, AbsoluteAndLexicallyNormal) {
  struct path_case {
    const char* cwd;
    const char* path;
    const char* normal;
  };
  // In "b/../../c" from "/w/a", the first ".." takes away "b" and the second "a" of the working
  // folder, which leaves "/w/c". "..x" and ".y" are ordinary names: only a whole component of dots
  // counts.
  const path_case cases[] = {
      {"/w", "src", "/w/src"},
      {"/w", "src/", "/w/src"},
      {"/w", "./src//x/.", "/w/src/x"},
      {"/w", "../u.pas", "/u.pas"},
      {"/w/a", "b/../../c", "/w/c"},
      {"/w", "../../..", "/"},
      {"/w", ".", "/w"},
      {"/w", "/abs//p/", "/abs/p"},
      {"/", "x", "/x"},
      {"/w", "..x/.y", "/w/..x/.y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cwd) + " " + c.path);
    EXPECT_EQ(pakto::absolute_path(c.cwd, c.path), c.normal);
  }
}

// The deepest folder that holds every operand: a folder counts as itself,
// a file as its parent folder.
TEST(TreePaths, CommonFolderComparesWholeComponents) {
  struct common_case {
    std::vector<std::string> folders;
    const char* common;
  };
  // "/w/src" with "/w/src2" and "/w/ab" with "/w/a" share more text than folders, in either order
  // of length, and must fall back to "/w".
  const common_case cases[] = {
      {{"/w/src"}, "/w/src"},
      {{"/w/src", "/w/lib"}, "/w"},
      {{"/w/src/x", "/w/src"}, "/w/src"},
      {{"/w/src", "/w/src2"}, "/w"},
      {{"/w/ab", "/w/a"}, "/w"},
      {{"/a", "/b"}, "/"},
      {{"/w/a/b/c", "/w/a/b/d", "/w/a/e"}, "/w/a"},
      {{"/", "/w"}, "/"},
  };
  for (const auto& c : cases) {
    std::string common = c.folders[0];
    // The result so far is narrowed by one folder at a time: "/w/a/b/c" becomes "/w/a/b" and then
    // "/w/a". The first folder meets itself at the start, which must change nothing.
    for (const auto& f : c.folders) common = pakto::common_folder(common, f);
    EXPECT_EQ(common, c.common) << c.folders[0] << " ...";
  }
  EXPECT_EQ(pakto::parent_folder("/w/src/a.pas"), "/w/src");
  // The only slash is the first character, so the root is given rather than an empty string.
  EXPECT_EQ(pakto::parent_folder("/u.pas"), "/");
}

TEST(TreePaths, OutputsLieAtTheirPathUnderTheRoot) {
  struct destination_case {
    const char* root;
    const char* input;
    const char* output_dir;
    const char* output;
  };
  // The same input lands at "out/x/a.pas" or "out/src/x/a.pas" depending on the root alone. The
  // rows with "/" as root check that no letter of the first component is lost.
  const destination_case cases[] = {
      {"/w/src", "/w/src/x/a.pas", "out", "out/x/a.pas"},
      {"/w", "/w/src/x/a.pas", "out", "out/src/x/a.pas"},
      {"/w", "/w/u.pas", "out/", "out/u.pas"},
      {"/", "/u.pas", "/tmp/o", "/tmp/o/u.pas"},
      {"/", "/a/b.pas", "o//", "o//a/b.pas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // The input is cut down to its path under the root, then joined to the output folder as typed,
    // which is not normalized.
    EXPECT_EQ(pakto::join_path(c.output_dir, pakto::relative_path(c.root, c.input)), c.output);
  }
  EXPECT_EQ(pakto::relative_path("/w", "/w"), "");
  // An empty name, as relative_path gives for the folder itself, must add no slash.
  EXPECT_EQ(pakto::join_path("src", ""), "src");
  EXPECT_EQ(pakto::join_path("", "x/a.pas"), "x/a.pas");
}

TEST(TreePaths, LyingUnderAndPrefixesAreWholeComponents) {
  EXPECT_TRUE(pakto::lies_under("/w/src", "/w/src"));
  EXPECT_TRUE(pakto::lies_under("/w/src", "/w/src/a"));
  // The text matches up to the end of the folder, but the next character is "x" and not a slash.
  EXPECT_FALSE(pakto::lies_under("/w/src", "/w/srcx"));
  EXPECT_FALSE(pakto::lies_under("/w/src", "/w"));
  EXPECT_TRUE(pakto::lies_under("/", "/w"));
  EXPECT_TRUE(pakto::begins_with_components("src/a.pas", ""));
  EXPECT_TRUE(pakto::begins_with_components("src/a.pas", "src"));
  EXPECT_FALSE(pakto::begins_with_components("srcx/a.pas", "src"));
  // A path shorter than the prefix fails the text comparison, so the character after the prefix is
  // not looked at.
  EXPECT_FALSE(pakto::begins_with_components("src", "src/a"));
}

}  // namespace
