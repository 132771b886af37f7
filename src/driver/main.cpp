// The entry routine: options, then every operand in order (or standard input
// when there is none), all formatted into the same standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "pass/format.h"
#include "tree/map_file.h"
#include "tree/open_folder.h"
#include "driver/options.h"
#include "tree/quoting.h"
#include "tree/tree_paths.h"
#include "driver/translate.h"
#include "tree/tree_run.h"

namespace {

using pakto::formatter;
using pakto::map_file;
using pakto::temp_namer;
using pakto::begin_map_file;
using pakto::commit_map_file;
using pakto::discard_map_file;
using pakto::map_head;
using pakto::described_file;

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
  if (fd < 0) fd = open_source(pakto::with_default_suffix(name, modula));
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
    if (f.lay.map != nullptr) f.lay.map->source = i - first;
    operand_result result = format_operand(f, argv[i], modula);
    if (result == operand_result::malformed || result == operand_result::unwritable)
      return 1;
    if (result == operand_result::unreadable) status = 1;
  }
  return status;
}

// The sources of a map of standard output: the operands as named, "-" for
// standard input.
std::vector<std::string> map_sources(int first, int argc, char** argv) {
  if (first >= argc) return {"-"};
  return {argv + first, argv + argc};
}

// Formats the operands with a map of the output written to `path`: the map
// is made before anything is read, and takes its name once the output is
// all written; when the output could not be written, there is none.
int format_with_map(formatter& f, const char* path, int first, int argc, char** argv,
                    bool modula) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  temp_namer names{std::to_string(::getpid()) + "-map"};
  // The map takes its name at the end: were that an input, it would be
  // gone.
  struct stat map_info;
  if (::stat(path, &map_info) == 0)
    for (int i = first; i < argc; ++i) {
      struct stat input_info;
      if (::stat(argv[i], &input_info) == 0 && input_info.st_dev == map_info.st_dev &&
          input_info.st_ino == map_info.st_ino) {
        std::fprintf(stderr, "pakto: won't write over the input %s\n",
                     pakto::quoted_name(path).c_str());
        return 1;
      }
    }
  // The map is made in its folder, held open for the run.
  std::string where = path;
  const std::size_t slash = where.find_last_of('/');
  const std::string folder_name = slash == std::string::npos ? "." : slash == 0 ? "/" : where.substr(0, slash);
  const std::string name = slash == std::string::npos ? where : where.substr(slash + 1);
  pakto::open_folder folder(pakto::open_folder_at(AT_FDCWD, folder_name.c_str(), true));
  map_file m;
  int error = folder.fd < 0 ? errno : 0;
  if (error == 0)
    error = begin_map_file(m, names, folder.fd, 0666 & ~mask, mask,
                           map_head(described_file(path), map_sources(first, argc, argv)), f.lay);
  if (error != 0) {
    std::fprintf(stderr, "pakto: can't write %s: %s\n", pakto::quoted_name(path).c_str(),
                 pakto::error_text(error).c_str());
    return 1;
  }
  int status = format_operands(f, first, argc, argv, modula);
  if (!pakto::flush_output(f.lay.out)) {
    discard_map_file(m, folder.fd, f.lay);
    std::fputs(CANT_WRITE_OUTPUT, stderr);
    return 1;
  }
  if ((error = commit_map_file(m, names, folder.fd, name, f.lay)) != 0) {
    std::fprintf(stderr, "pakto: can't write %s: %s\n", pakto::quoted_name(path).c_str(),
                 pakto::error_text(error).c_str());
    return 1;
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
  if (chosen.translate_maps != nullptr)
    return pakto::translate_messages(chosen.translate_maps, asked.first_operand < argc
                                                                ? argv[asked.first_operand]
                                                                : nullptr);
  if (chosen.output_dir != nullptr)
    return pakto::run_tree(chosen.tree(), {argv + asked.first_operand, argv + argc});
  auto f = std::make_unique<formatter>(chosen.passing());
  if (chosen.map_file != nullptr)
    return format_with_map(*f, chosen.map_file, asked.first_operand, argc, argv,
                           chosen.modula_mode);
  int status = format_operands(*f, asked.first_operand, argc, argv, chosen.modula_mode);
  // What was printed stays printed, on the way out of a malformed stream
  // too; the line still being built then is lost.
  if (!pakto::flush_output(f->lay.out)) {
    std::fputs(CANT_WRITE_OUTPUT, stderr);
    status = 1;
  }
  return status;
}
