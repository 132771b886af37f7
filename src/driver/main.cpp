// The entry routine: options, then every operand in order (or standard input
// when there is none), all formatted into the same standard output.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/format.h"
#include "driver/options.h"
#include "driver/settings.h"
#include "layout/layout.h"

namespace {

// Runs at every exit, the fatal one included: the output printed so far is
// written out, and a failure to write it turns the exit status into 1.
void finish_output() {
  if (pakto::flush_output()) return;
  std::fputs("pakto: can't write standard output\n", stderr);
  std::_Exit(1);
}

// A directory opens on this platform but holds no text: it counts as a name
// that does not open.
int open_source(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Formats one open stream. Returns false when a read failed on the way.
bool format_fd(int fd, const char* name) {
  pakto::open_input(fd);
  pakto::format_stream();
  if (!pakto::input_failed()) return true;
  std::fprintf(stderr, "pakto: can't read %s\n", name);
  return false;
}

// Tries the operand as typed, then with the default suffix appended.
bool format_operand(const char* operand) {
  std::string name = operand;
  int fd = open_source(name);
  if (fd < 0) fd = open_source(name + (pakto::modula_mode ? ".mod" : ".pas"));
  if (fd < 0) {
    std::fprintf(stderr, "pakto: can't read %s\n", operand);
    return false;
  }
  bool ok = format_fd(fd, operand);
  ::close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::atexit(finish_output);
  int first = pakto::read_options(argc, argv);
  if (first < 0) return 1;
  if (first >= argc) return format_fd(STDIN_FILENO, "-") ? 0 : 1;
  bool all_read = true;
  for (int i = first; i < argc; ++i) all_read = format_operand(argv[i]) && all_read;
  return all_read ? 0 : 1;
}
