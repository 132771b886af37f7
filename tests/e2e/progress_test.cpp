// The progress line of the tree mode: on a terminal (a pseudo-terminal
// the test opens), a run of more than a second shows how far it has come
// and takes the line away at the end; in a file it never shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int FILES = 40;
constexpr int SLOW_READS_MS = 60;  // one read a file: over two seconds in all

// A work folder with FILES small sources under src.
std::string make_tree() {
  char pattern[] = "/tmp/pakto-progress-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return "";
  std::string dir = pattern;
  ::mkdir((dir + "/src").c_str(), 0755);
  for (int i = 0; i < FILES; ++i)
    std::ofstream(dir + "/src/f" + std::to_string(i) + ".pas") << "x := " << i << ";\n";
  return dir;
}

// Runs pakto -j1 -o out src in `dir` with standard error on `err`, its
// reads slowed down; what standard error got, read from `reader` (the
// terminal's other side) when that is given.
std::string run_slowly(const std::string& dir, int err, int reader) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    ::dup2(err, 2);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::setenv("LD_PRELOAD", FAULT_SHIM_LIBRARY, 1);
    ::setenv("PAKTO_SLOW_READS", std::to_string(SLOW_READS_MS).c_str(), 1);
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), 1);
    ::execl(PAKTO_BINARY, "pakto", "-j1", "-o", "out", "src", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string got;
  if (reader >= 0) {
    for (;;) {
      struct pollfd p = {reader, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) {
        char buffer[4096];
        ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        if (n <= 0) break;  // the other side is closed: the run is over
      } else if (::waitpid(child, nullptr, WNOHANG) == child) {
        child = -1;
        break;
      }
    }
  }
  if (child > 0) ::waitpid(child, nullptr, 0);
  return got;
}

TEST(TreeProgress, ShowsOnATerminalAndIsGoneAtTheEnd) {
  const std::string dir = make_tree();
  ASSERT_FALSE(dir.empty());
  int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  int other_side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(other_side, 0);
  std::string shown = run_slowly(dir, other_side, terminal);
  ::close(other_side);
  ::close(terminal);
  // Each drawing: the files done of the files found so far.
  std::size_t drawn = 0;
  for (std::size_t at = shown.find("\rpakto: "); at != std::string::npos;
       at = shown.find("\rpakto: ", at + 1)) {
    unsigned done = 0, found = 0;
    ASSERT_EQ(std::sscanf(shown.c_str() + at, "\rpakto: %u of %u files\033[K", &done, &found), 2)
        << shown.substr(at, 40);
    EXPECT_LE(done, found);
    EXPECT_LE(found, static_cast<unsigned>(FILES));
    ++drawn;
  }
  EXPECT_GT(drawn, 0u) << shown;
  const std::string cleared = "\r\033[K";
  ASSERT_GE(shown.size(), cleared.size());
  EXPECT_EQ(shown.substr(shown.size() - cleared.size()), cleared) << "the line stays";

  // In a file, never.
  std::string log = dir + "/err";
  int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  run_slowly(dir, file, -1);
  ::close(file);
  std::ifstream in(log);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "");
  std::string cleanup = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cleanup.c_str()), 0);
}

}  // namespace
