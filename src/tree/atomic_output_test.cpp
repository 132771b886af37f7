// Output files appear whole or not at all, with the permission bits asked
// for; a temporary file left by a run that was killed is told from one
// whose writer lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tree/atomic_output.h"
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

// A folder of the scratch space, open as the tree mode holds its output
// folders.
struct open_scratch {
  scratch s;
  int fd = ::open(s.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ~open_scratch() { ::close(fd); }
  std::string at(const std::string& name) const { return s.path + "/" + name; }
};

TEST(AtomicOutput, AppearsOnlyWhenCommittedWithTheBitsAskedFor) {
  open_scratch d;
  pakto::temp_namer names{"t"};
  pakto::atomic_output out;
  // A umask that would take the group's and others' bits away is undone.
  ASSERT_EQ(pakto::begin_atomic_output(out, names, d.fd, 0751, 077), 0);
  put(out, "new");
  EXPECT_EQ(::access(d.at("a.pas").c_str(), F_OK), -1);  // not there while it is written
  EXPECT_TRUE(nothing_but_hidden(names_in(d.s.path)));
  ASSERT_EQ(pakto::commit_atomic_output(out, names, d.fd, "a.pas"), 0);
  EXPECT_EQ(content_of(d.at("a.pas")), "new");
  struct stat info;
  ASSERT_EQ(::stat(d.at("a.pas").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  EXPECT_EQ(names_in(d.s.path), std::vector<std::string>{"a.pas"});
}

// Files of no name and named ones alike: an older file stays whole until
// the new one takes its place, and nothing else is left.
TEST(AtomicOutput, ReplacesAnOldFileWholeOrLeavesIt) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "no name" : "named");
    open_scratch d;
    std::ofstream(d.at("a.pas")) << "old";
    pakto::temp_namer names{"t"};
    names.unnamed = unnamed;
    pakto::atomic_output out;
    ASSERT_EQ(pakto::begin_atomic_output(out, names, d.fd, 0644, 022), 0);
    put(out, "half");
    pakto::discard_atomic_output(out, d.fd);
    EXPECT_EQ(content_of(d.at("a.pas")), "old");
    ASSERT_EQ(pakto::begin_atomic_output(out, names, d.fd, 0644, 022), 0);
    put(out, "new");
    EXPECT_EQ(content_of(d.at("a.pas")), "old");
    ASSERT_EQ(pakto::commit_atomic_output(out, names, d.fd, "a.pas"), 0);
    EXPECT_EQ(content_of(d.at("a.pas")), "new");
    EXPECT_EQ(names_in(d.s.path), std::vector<std::string>{"a.pas"});
  }
}

// Without files of no name, the temporary file is a hidden one beside the
// output, renamed into place.
TEST(AtomicOutput, NamedTemporaryFilesWhereNoOtherKindIsHad) {
  open_scratch d;
  pakto::temp_namer names{"t"};
  names.unnamed = false;
  pakto::atomic_output out;
  ASSERT_EQ(pakto::begin_atomic_output(out, names, d.fd, 0640, 022), 0);
  put(out, "new");
  EXPECT_EQ(names_in(d.s.path), std::vector<std::string>{".pakto-t-0.tmp"});
  ASSERT_EQ(pakto::commit_atomic_output(out, names, d.fd, "a.pas"), 0);
  EXPECT_EQ(names_in(d.s.path), std::vector<std::string>{"a.pas"});
  EXPECT_EQ(content_of(d.at("a.pas")), "new");
  struct stat info;
  ASSERT_EQ(::stat(d.at("a.pas").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicOutput, TakenTemporaryNamesAndAFolderInTheWay) {
  open_scratch d;
  pakto::temp_namer names{"t"};
  // A temporary file left by an earlier run keeps its name, and an old
  // output is still replaced.
  std::ofstream(d.at(".pakto-t-0.tmp")) << "left";
  std::ofstream(d.at("a.pas")) << "old";
  pakto::atomic_output out;
  ASSERT_EQ(pakto::begin_atomic_output(out, names, d.fd, 0644, 022), 0);
  put(out, "new");
  ASSERT_EQ(pakto::commit_atomic_output(out, names, d.fd, "a.pas"), 0);
  EXPECT_EQ(content_of(d.at(".pakto-t-0.tmp")), "left");
  EXPECT_EQ(content_of(d.at("a.pas")), "new");
  // A folder where the output should be: the reason comes back, and
  // nothing is left behind.
  ::mkdir(d.at("dir.pas").c_str(), 0755);
  for (bool unnamed : {true, false}) {
    names.unnamed = unnamed;
    ASSERT_EQ(pakto::begin_atomic_output(out, names, d.fd, 0644, 022), 0);
    EXPECT_EQ(pakto::commit_atomic_output(out, names, d.fd, "dir.pas"), EISDIR);
  }
  auto left = names_in(d.s.path);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".pakto-t-0.tmp", "a.pas", "dir.pas"}));
}

// A temporary file is abandoned when the process its name gives is gone
// and no one holds its lock; a live writer's, or any other file, is not.
TEST(AtomicOutput, AbandonedTemporaryFilesAreToldFromLiveOnes) {
  open_scratch d;
  pid_t gone = ::fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = ".pakto-" + std::to_string(gone) + "-3-0.tmp";
  const std::string mine = ".pakto-" + std::to_string(::getpid()) + "-0-0.tmp";
  for (const auto& name : {dead, mine, std::string(".pakto-x-0.tmp"), std::string("a.pas"),
                           ".pakto-" + std::to_string(gone) + "-3-0.tmpx"})
    std::ofstream(d.at(name)) << "x";
  EXPECT_TRUE(pakto::is_abandoned_temp(d.fd, dead.c_str()));
  EXPECT_FALSE(pakto::is_abandoned_temp(d.fd, mine.c_str()));
  EXPECT_FALSE(pakto::is_abandoned_temp(d.fd, ".pakto-x-0.tmp"));
  EXPECT_FALSE(pakto::is_abandoned_temp(d.fd, "a.pas"));
  EXPECT_FALSE(pakto::is_abandoned_temp(d.fd, (".pakto-" + std::to_string(gone) + "-3-0.tmpx").c_str()));
  // Its lock held, as by a writer of another machine whose number means
  // nothing here.
  int held = ::open(d.at(dead).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  pid_t other = ::fork();
  if (other == 0) _exit(pakto::is_abandoned_temp(d.fd, dead.c_str()) ? 1 : 0);
  int status = 0;
  ::waitpid(other, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a locked file taken for abandoned";
  ::close(held);
}

}  // namespace
