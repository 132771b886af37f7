// The walk of the tree mode over small trees made for each case: what it
// hands out, in which order, and what it reports in place of a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tree/tree_walk.h"

namespace {

// A fresh folder that is the working folder while the case runs. Names
// ending in "/" are folders, "name>target" a symbolic link, any other a file.
class scratch_tree {
 public:
  explicit scratch_tree(const std::vector<std::string>& entries) {
    char pattern[] = "/tmp/pakto-walk-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr || ::chdir(root_.c_str()) != 0)
      throw std::runtime_error("chdir");
    before_ = here;
    for (const auto& e : entries) {
      auto arrow = e.find('>');
      if (arrow != std::string::npos) {
        if (::symlink(e.substr(arrow + 1).c_str(), e.substr(0, arrow).c_str()) != 0)
          throw std::runtime_error("symlink " + e);
      } else if (e.back() == '/') {
        ::mkdir(e.c_str(), 0755);
      } else {
        std::ofstream(e) << "x";
      }
    }
  }
  ~scratch_tree() {
    if (::chdir(before_.c_str()) != 0) std::perror("chdir");
    std::string cleanup = "rm -rf '" + root_ + "'";
    if (std::system(cleanup.c_str()) != 0) std::perror("rm");
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::string before_;
};

// The items of a walk, one a line: "IN > OUT" for a file, else the report.
std::vector<std::string> walk(const scratch_tree& tree, const std::string& output_dir,
                              const std::vector<std::string>& operands, bool modula = false) {
  pakto::tree_walk w(output_dir, operands, modula, tree.root());
  std::vector<std::string> items;
  pakto::tree_item item;
  while (w.next(item)) {
    if (item.is_file)
      items.push_back(item.input + " > " + item.output);
    else
      items.push_back((item.failed ? "FAIL " : "") + item.report.substr(0, item.report.size() - 1));
  }
  return items;
}

using lines = std::vector<std::string>;

// Each folder's names in byte order, a folder walked where its name stands:
// "B" before "a", "a" before "a-b.pas" before "a.pas".
TEST(TreeWalk, FoldersInByteOrderOfNames) {
  scratch_tree t({"src/", "src/a/", "src/a/z.pas", "src/a.pas", "src/a-b.pas", "src/B.pas",
                  "src/\xC3\xA9.pas", "src/_.pas"});
  EXPECT_EQ(walk(t, "out", {"src"}),
            (lines{"src/B.pas > out/B.pas", "src/_.pas > out/_.pas", "src/a/z.pas > out/a/z.pas",
                   "src/a-b.pas > out/a-b.pas", "src/a.pas > out/a.pas",
                   "src/\xC3\xA9.pas > out/\xC3\xA9.pas"}));
}

TEST(TreeWalk, PassesByHiddenNamesLinkedFoldersOtherFilesAndTheOutput) {
  scratch_tree t({"src/", "src/.git/", "src/.git/h.pas", "src/.x.pas", "src/x/", "src/x/c.p",
                  "src/link>x", "src/file.pas>x/c.p", "src/gone.pas>nowhere", "src/notes.txt",
                  "src/m.mod", "src/min/", "src/min/old.pas"});
  EXPECT_EQ(walk(t, "src/min", {"src"}),
            (lines{"src/file.pas > src/min/file.pas", "FAIL pakto: can't read src/gone.pas: No such file or directory",
                   "pakto: warning: src/x/c.p named more than once"}));
  // The output folder is known by what it is, however it is spelt.
  const std::string spelt = t.root() + "/src/../src/min";
  EXPECT_EQ(walk(t, spelt, {"src"}),
            (lines{"src/file.pas > " + spelt + "/file.pas", "FAIL pakto: can't read src/gone.pas: No such file or directory",
                   "pakto: warning: src/x/c.p named more than once"}));
  EXPECT_EQ(walk(t, "out", {"src"}, true), (lines{"src/m.mod > out/m.mod"}));
}

// Operands: the root is the deepest folder holding every operand folder and
// the folder of every operand file.
TEST(TreeWalk, OperandsAndTheRoot) {
  scratch_tree t({"w/", "src/", "src/x/", "src/x/a.pas", "lib/", "lib/b.pas", "u.pas", "prog.pas"});
  EXPECT_EQ(walk(t, "out", {"src", "lib"}),
            (lines{"src/x/a.pas > out/src/x/a.pas", "lib/b.pas > out/lib/b.pas"}));
  EXPECT_EQ(walk(t, "out", {"src"}), (lines{"src/x/a.pas > out/x/a.pas"}));
  EXPECT_EQ(walk(t, "out", {"src/x/a.pas", "u.pas"}),
            (lines{"src/x/a.pas > out/src/x/a.pas", "u.pas > out/u.pas"}));
  EXPECT_EQ(walk(t, "out", {"prog", "nope", "-"}),
            (lines{"prog.pas > out/prog.pas", "FAIL pakto: can't read nope: No such file or directory",
                   "FAIL pakto: -o compacts files, not standard input: -"}));
}

// A file met again, by any operand and through any link, is compacted the
// first time only.
TEST(TreeWalk, AFileNamedTwiceIsHandedOutOnce) {
  scratch_tree t({"src/", "src/x/", "src/x/a.pas", "src/b.pas", "src/hard.pas"});
  ASSERT_EQ(::link("src/b.pas", "src/x/hard.pas"), 0);
  EXPECT_EQ(walk(t, "out", {"src", "src/x"}),
            (lines{"src/b.pas > out/b.pas", "src/hard.pas > out/hard.pas",
                   "src/x/a.pas > out/x/a.pas", "pakto: warning: src/x/hard.pas named more than once",
                   "pakto: warning: src/x/a.pas named more than once",
                   "pakto: warning: src/x/hard.pas named more than once"}));
  EXPECT_EQ(walk(t, "out", {"src/x", "src"}),
            (lines{"src/x/a.pas > out/x/a.pas", "src/x/hard.pas > out/x/hard.pas",
                   "pakto: warning: src/b.pas named more than once", "src/hard.pas > out/hard.pas",
                   "pakto: warning: src/x/a.pas named more than once",
                   "pakto: warning: src/x/hard.pas named more than once"}));
  EXPECT_EQ(walk(t, "out", {"src/b.pas", "./src/b.pas", "src", "src/"}),
            (lines{"src/b.pas > out/b.pas", "pakto: warning: ./src/b.pas named more than once",
                   "pakto: warning: src/b.pas named more than once", "src/hard.pas > out/hard.pas",
                   "src/x/a.pas > out/x/a.pas",
                   "pakto: warning: src/x/hard.pas named more than once",
                   "pakto: warning: src/ named more than once"}));
}

// An output is never written over an input: not over the file itself, nor
// over another input the walk has met or will meet.
TEST(TreeWalk, NoOutputOverAnInput) {
  scratch_tree t({"a.pas", "src/", "src/a.pas", "x/", "x/src/", "x/src/a.pas"});
  EXPECT_EQ(walk(t, ".", {"a.pas"}), (lines{"FAIL pakto: won't write over the input ./a.pas"}));
  EXPECT_EQ(walk(t, "src", {"src"}), (lines{"FAIL pakto: won't write over the input src/a.pas"}));
  // src/a.pas would go to x/src/a.pas, an input the walk of x/src meets
  // later; and x/src/a.pas to x/x/src/a.pas, which is not there.
  EXPECT_EQ(walk(t, "x", {"src", "x/src"}),
            (lines{"FAIL pakto: won't write over the input x/src/a.pas",
                   "x/src/a.pas > x/x/src/a.pas"}));
  EXPECT_EQ(walk(t, "x", {"x/src", "src"}),
            (lines{"x/src/a.pas > x/x/src/a.pas",
                   "FAIL pakto: won't write over the input x/src/a.pas"}));
  // Nor where the walk could meet it, in an operand folder that lies in the
  // output folder: src/b.pas would go to x/src/b.pas.
  std::ofstream("src/b.pas") << "x";
  EXPECT_EQ(walk(t, "x", {"src", "x/src"}),
            (lines{"FAIL pakto: won't write over the input x/src/a.pas",
                   "FAIL pakto: won't write x/src/b.pas inside a folder being compacted",
                   "x/src/a.pas > x/x/src/a.pas"}));
  EXPECT_EQ(walk(t, "out", {"src", "x/src"}),
            (lines{"src/a.pas > out/src/a.pas", "src/b.pas > out/src/b.pas",
                   "x/src/a.pas > out/x/src/a.pas"}));
}

}  // namespace

namespace {

// However DIR and its folders are reached, no output goes among the
// inputs: a link in DIR to a folder being compacted is that folder.
TEST(TreeWalk, NoOutputThroughALinkIntoAnInputFolder) {
  scratch_tree t({"src/", "src/a/", "src/a/f.pas", "src/z/", "src/z/f.pas", "src/z/g.pas",
                  "out/", "out/a>../src/z", "elsewhere/", "out2/", "out2/a>../elsewhere"});
  EXPECT_EQ(walk(t, "out", {"src"}),
            (lines{"FAIL pakto: won't write over the input out/a/f.pas",
                   "src/z/f.pas > out/z/f.pas", "src/z/g.pas > out/z/g.pas"}));
  // A link to a folder that is no input's is written through.
  EXPECT_EQ(walk(t, "out2", {"src"}),
            (lines{"src/a/f.pas > out2/a/f.pas", "src/z/f.pas > out2/z/f.pas",
                   "src/z/g.pas > out2/z/g.pas"}));
}

// Two inputs whose outputs would have one name: a ".." after a link is the
// folder above the link's target, not the folder the name shows.
TEST(TreeWalk, TwoInputsForOneOutputAreRefusedTogether) {
  scratch_tree t({"f.pas", "other/", "other/sub/", "other/f.pas", "lnk>other/sub", "src/",
                  "src/a.pas", "src/b.pas", "other/src/", "other/src/a.pas"});
  EXPECT_EQ(walk(t, "out", {"f.pas", "lnk/../f.pas"}),
            (lines{"FAIL pakto: won't write out/f.pas for both f.pas and lnk/../f.pas", "FAIL "}));
  EXPECT_EQ(walk(t, "out", {"src", "lnk/../src"}),
            (lines{"FAIL pakto: won't write out/a.pas for both src/a.pas and lnk/../src/a.pas",
                   "src/b.pas > out/b.pas", "FAIL "}));
  // The same file by both names is a file named twice.
  EXPECT_EQ(walk(t, "out", {"other/f.pas", "lnk/../f.pas"}),
            (lines{"other/f.pas > out/other/f.pas",
                   "pakto: warning: lnk/../f.pas named more than once"}));
}

// A tree deeper than a path may be long is walked all the same: a file at
// its foot is handed out or reported, never passed by.
TEST(TreeWalk, DeeperThanAPathMayBeLong) {
  scratch_tree t({"src/"});
  std::string path = "src";
  int fd = ::open("src", O_RDONLY | O_DIRECTORY);
  for (int depth = 0; depth < 1100; ++depth) {  // 4400 bytes of path
    ASSERT_EQ(::mkdirat(fd, "abc", 0755), 0);
    int below = ::openat(fd, "abc", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = below;
    path += "/abc";
  }
  int file = ::openat(fd, "deep.pas", O_WRONLY | O_CREAT, 0644);
  ::close(file);
  ::close(fd);
  pakto::walk_choices choices;
  choices.held_folders = 4;
  pakto::tree_walk w("out", {"src"}, choices, t.root());
  pakto::tree_item item;
  std::vector<std::string> got;
  while (w.next(item)) got.push_back(item.is_file ? "file " + item.input : item.report);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "pakto: can't write out" + path.substr(3) + "/deep.pas: File name too long\n");
  EXPECT_EQ(std::system("rm -rf src"), 0);  // rm walks relative to open folders too
}

}  // namespace
