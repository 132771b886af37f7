// Output files appear whole or not at all, with the permission bits asked
// for, in folders made on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "driver/atomic_output.h"
#include "test_support.h"

namespace {

using pakto_test::scratch;

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

std::string content_of(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// While an output is written, its folder holds no new name but hidden ones.
bool nothing_but_hidden(const std::vector<std::string>& names) {
  for (const auto& n : names)
    if (n[0] != '.') return false;
  return true;
}

void put(pakto::atomic_output& out, const std::string& text) {
  ASSERT_EQ(::write(out.fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(AtomicOutput, AppearsOnlyWhenCommittedWithTheBitsAskedFor) {
  scratch s;
  const std::string path = s.path + "/x/y/a.pas";
  pakto::temp_namer names{"t"};
  pakto::atomic_output out;
  // A umask that would take the group's and others' bits away is undone.
  ASSERT_TRUE(pakto::begin_atomic_output(out, names, path, 0751, 077));
  put(out, "new");
  EXPECT_EQ(::access(path.c_str(), F_OK), -1);  // not there while it is written
  EXPECT_TRUE(nothing_but_hidden(names_in(s.path + "/x/y")));
  ASSERT_TRUE(pakto::commit_atomic_output(out, names, path));
  EXPECT_EQ(content_of(path), "new");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  EXPECT_EQ(names_in(s.path + "/x/y"), std::vector<std::string>{"a.pas"});
}

TEST(AtomicOutput, ReplacesAnOldFileWholeOrLeavesIt) {
  scratch s;
  const std::string path = s.path + "/a.pas";
  std::ofstream(path) << "old";
  pakto::temp_namer names{"t"};
  pakto::atomic_output out;
  ASSERT_TRUE(pakto::begin_atomic_output(out, names, path, 0644, 022));
  put(out, "half");
  pakto::discard_atomic_output(out);
  EXPECT_EQ(content_of(path), "old");
  ASSERT_TRUE(pakto::begin_atomic_output(out, names, path, 0644, 022));
  put(out, "new");
  EXPECT_EQ(content_of(path), "old");
  ASSERT_TRUE(pakto::commit_atomic_output(out, names, path));
  EXPECT_EQ(content_of(path), "new");
  EXPECT_EQ(names_in(s.path), std::vector<std::string>{"a.pas"});
}

// Without files of no name, the temporary file is a hidden one beside the
// output, renamed into place.
TEST(AtomicOutput, NamedTemporaryFilesWhereNoOtherKindIsHad) {
  scratch s;
  const std::string path = s.path + "/a.pas";
  pakto::temp_namer names{"t"};
  names.unnamed = false;
  pakto::atomic_output out;
  ASSERT_TRUE(pakto::begin_atomic_output(out, names, path, 0640, 022));
  put(out, "new");
  EXPECT_EQ(names_in(s.path), std::vector<std::string>{".pakto-t-0.tmp"});
  ASSERT_TRUE(pakto::commit_atomic_output(out, names, path));
  EXPECT_EQ(names_in(s.path), std::vector<std::string>{"a.pas"});
  EXPECT_EQ(content_of(path), "new");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicOutput, TakenTemporaryNamesAndUnwritableFolders) {
  scratch s;
  pakto::temp_namer names{"t"};
  // A temporary file left by an earlier run keeps its name, and an old
  // output is still replaced.
  std::ofstream(s.path + "/.pakto-t-0.tmp") << "left";
  std::ofstream(s.path + "/a.pas") << "old";
  pakto::atomic_output out;
  ASSERT_TRUE(pakto::begin_atomic_output(out, names, s.path + "/a.pas", 0644, 022));
  put(out, "new");
  ASSERT_TRUE(pakto::commit_atomic_output(out, names, s.path + "/a.pas"));
  EXPECT_EQ(content_of(s.path + "/.pakto-t-0.tmp"), "left");
  EXPECT_EQ(content_of(s.path + "/a.pas"), "new");
  // A file where a folder should be.
  std::ofstream(s.path + "/file") << "x";
  EXPECT_FALSE(pakto::begin_atomic_output(out, names, s.path + "/file/a.pas", 0644, 022));
  EXPECT_FALSE(pakto::begin_atomic_output(out, names, s.path + "/file/x/a.pas", 0644, 022));
  // A folder where the output should be: nothing is left behind.
  ::mkdir((s.path + "/dir.pas").c_str(), 0755);
  ASSERT_TRUE(pakto::begin_atomic_output(out, names, s.path + "/dir.pas", 0644, 022));
  EXPECT_FALSE(pakto::commit_atomic_output(out, names, s.path + "/dir.pas"));
  auto left = names_in(s.path);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".pakto-t-0.tmp", "a.pas", "dir.pas", "file"}));
}

}  // namespace
