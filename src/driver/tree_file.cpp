#include "driver/tree_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/interruption.h"
#include "driver/quoting.h"

namespace pakto {

namespace {

std::string cant(const char* what, const std::string& name, const std::string& why) {
  return std::string("pakto: can't ") + what + " " + quoted_name(name) + ": " + why + "\n";
}

// Opens the input without waiting: a FIFO put in a file's place since the
// walk saw it opens at once, and is then refused. The reason it is not
// read, or "" with the descriptor in `fd`.
std::string open_input_file(const tree_item& item, struct stat& info, int& fd) {
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (!item.through_link) flags |= O_NOFOLLOW;
  fd = ::openat(folder_fd(item.input_folder), item.input_name.c_str(), flags);
  if (fd < 0) return error_text(errno);
  std::string why;
  if (::fstat(fd, &info) != 0)
    why = error_text(errno);
  else if (!S_ISREG(info.st_mode))
    why = "not a regular file";
  if (!why.empty()) ::close(fd);
  return why;
}

}  // namespace

std::string compact_file(formatter& f, temp_namer& names, const tree_item& item, mode_t mask) {
  if (interruption() != 0) return "";
  struct stat info = {};
  int in = -1;
  std::string why = open_input_file(item, info, in);
  if (!why.empty()) return cant("read", item.input, why);
  const int folder = folder_fd(item.output_folder);
  atomic_output out;
  if (int error = begin_atomic_output(out, names, folder, info.st_mode, mask)) {
    ::close(in);
    return cant("write", item.output, error_text(error));
  }
  // The layout starts as a new one would: nothing open, the first broken
  // line justified from the left; the scanner starts its stream afresh.
  restart_layout(f.lay, out.fd);
  f.scan.input.read_bytes = read_unless_interrupted;
  open_input(f.scan.input, in);
  stream_outcome outcome = format_stream(f);
  bool written = outcome == stream_outcome::formatted && flush_output(f.lay.out);
  ::close(in);
  std::string report;
  if (interruption() != 0)
    report.clear();
  else if (outcome == stream_outcome::malformed)
    report = "pakto: " + quoted_name(item.input) + ":" + std::to_string(f.scan.error.line) + ": " +
             diagnostic_message(f.scan.error) + "\n";
  else if (input_failed(f.scan))
    report = cant("read", item.input, error_text(f.scan.input.read_error));
  else if (!written)
    report = cant("write", item.output, error_text(f.lay.out.write_error));
  else if (int error = commit_atomic_output(out, names, folder, item.output_name))
    return cant("write", item.output, error_text(error));
  else
    return "";
  discard_atomic_output(out, folder);
  return report;
}

}  // namespace pakto
