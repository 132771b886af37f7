// The entry routine: options, then every operand in order (or standard input
// when there is none), all formatted into the same standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/format.h"
#include "driver/options.h"
#include "driver/quoting.h"
#include "driver/tree_run.h"

namespace {

using pakto::formatter;

const char CANT_WRITE_OUTPUT[] = "pakto: can't write standard output\n";

// A standard stream the process was started without is opened onto
// /dev/null: else the next file opened would take its number, and what is
// meant for standard error (or output) would be written into that file.
// It is opened the wrong way round, so that using it fails as using the
// closed stream did: the output is not written and says so, the input
// can't be read.
void open_missing_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void report_unreadable(const char* name) {
  std::fprintf(stderr, "pakto: can't read %s\n", pakto::quoted_name(name).c_str());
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

enum class operand_result { formatted, unreadable, malformed, unwritable };

// Formats one open stream. A failed read ends the stream like its end, and
// is reported once the stream is formatted.
operand_result format_fd(formatter& f, int fd, const char* name) {
  pakto::open_input(f.scan.input, fd);
  switch (pakto::format_stream(f)) {
    case pakto::stream_outcome::formatted:
      break;
    case pakto::stream_outcome::malformed:
      std::fputs(pakto::diagnostic_text(f.scan.error).c_str(), stderr);
      return operand_result::malformed;
    case pakto::stream_outcome::unwritable:
      return operand_result::unwritable;  // reported once, at the end
  }
  if (!pakto::input_failed(f.scan)) return operand_result::formatted;
  report_unreadable(name);
  return operand_result::unreadable;
}

// Tries the operand as typed, then with the default suffix appended. A lone
// "-" is standard input, as often as it is named.
operand_result format_operand(formatter& f, const char* operand, bool modula) {
  if (std::strcmp(operand, "-") == 0) return format_fd(f, STDIN_FILENO, "-");
  std::string name = operand;
  int fd = open_source(name);
  if (fd < 0) fd = open_source(name + (modula ? ".mod" : ".pas"));
  if (fd < 0) {
    report_unreadable(operand);
    return operand_result::unreadable;
  }
  operand_result result = format_fd(f, fd, operand);
  ::close(fd);
  return result;
}

// Formats every operand in turn, or standard input when there is none.
// Malformed input, and output that cannot be written, stop the run: later
// operands are not read. Returns the exit status.
int format_operands(formatter& f, int first, int argc, char** argv, bool modula) {
  if (first >= argc) {
    operand_result result = format_fd(f, STDIN_FILENO, "-");
    return result == operand_result::formatted ? 0 : 1;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    operand_result result = format_operand(f, argv[i], modula);
    if (result == operand_result::malformed || result == operand_result::unwritable)
      return 1;
    if (result == operand_result::unreadable) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  open_missing_standard_streams();
  pakto::settings chosen;
  pakto::command_line asked = pakto::read_options(argc, argv, chosen);
  if (!asked.format) {
    // --help and --version write to standard output: a failed write is
    // reported as formatting reports it.
    if (std::fflush(stdout) == 0) return asked.exit_status;
    std::fputs(CANT_WRITE_OUTPUT, stderr);
    return 1;
  }
  if (chosen.output_dir != nullptr)
    return pakto::run_tree(chosen, {argv + asked.first_operand, argv + argc});
  auto f = std::make_unique<formatter>(chosen);
  int status = format_operands(*f, asked.first_operand, argc, argv, chosen.modula_mode);
  // What was printed stays printed, on the way out of a malformed stream
  // too; the line still being built then is lost.
  if (!pakto::flush_output(f->lay.out)) {
    std::fputs(CANT_WRITE_OUTPUT, stderr);
    status = 1;
  }
  return status;
}
