#include "tree/tree_file.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "tree/interruption.h"
#include "tree/map_file.h"
#include "tree/quoting.h"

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

// The file now in the output's place, when it is a regular file with the
// permission bits the output will have: the output is compared with it as
// it is made. -1 when there is none to compare with.
int open_older_output(const folder_ref& folder, const std::string& name, mode_t mode,
                      off_t& size) {
  int fd = ::openat(folder_fd(folder), name.c_str(),
                    O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0777) != (mode & 0777)) {
    ::close(fd);
    return -1;
  }
  size = info.st_size;
  return fd;
}

// Starts the output over on the temporary file, compared with the older
// file again.
void start_output(formatter& f, int out, int older, off_t older_size) {
  restart_layout(f.lay, out);
  if (older >= 0) compare_output(f.lay.out, older, older_size);
}

// Copies the input as it is into the output, read straight into the
// output's block. False when a read fails.
bool copy_input(formatter& f, int in) {
  constexpr std::size_t PIECE = OUTPUT_BLOCK / 2;
  for (off_t at = 0; interruption() == 0;) {
    char* room = reserve_output(f.lay.out, PIECE);
    ssize_t got = ::pread(in, room, PIECE, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      f.scan.input.read_failed = true;
      f.scan.input.read_error = errno;
      return false;
    }
    if (got == 0) break;
    commit_output(f.lay.out, static_cast<std::size_t>(got));
    at += got;
  }
  return true;
}

// Under --map, the map beside each output: one for each worker's thread,
// reused from file to file.
map_file* map_beside(const formatter& f) {
  static thread_local std::unique_ptr<map_file> map;
  if (!f.maps_beside) return nullptr;
  if (!map) map = std::make_unique<map_file>();
  return map.get();
}

// The older file of `name` in the output folder, to compare with (see
// open_older_output), but none in a folder the run made itself.
int older_file(const tree_item& item, const std::string& name, mode_t mode, off_t& size) {
  return item.output_folder_new ? -1 : open_older_output(item.output_folder, name, mode, size);
}

}  // namespace

std::string compact_file(formatter& f, temp_namer& names, const tree_item& item,
                         const tree_file_choices& choices) {
  if (interruption() != 0) return "";
  struct stat info = {};
  int in = -1;
  std::string why = open_input_file(item, info, in);
  if (!why.empty()) return cant("read", item.input, why);
  const int folder = folder_fd(item.output_folder);
  atomic_output out;
  if (int error = begin_atomic_output(out, names, folder, info.st_mode, choices.mask)) {
    ::close(in);
    return cant("write", item.output, error_text(error));
  }
  off_t older_size = 0;
  const int older = older_file(item, item.output_name, info.st_mode, older_size);
  start_output(f, out.fd, older, older_size);
  const std::string map_name = item.output_name + ".map";
  map_file* map = item.copy ? nullptr : map_beside(f);
  off_t older_map_size = 0;
  const int older_map = map ? older_file(item, map_name, info.st_mode, older_map_size) : -1;
  if (map != nullptr) {
    if (int error = begin_map_beside(*map, names, item.input, item.output, folder, info.st_mode,
                                     choices.mask, f.lay, older_map, older_map_size)) {
      ::close(in);
      if (older >= 0) ::close(older);
      if (older_map >= 0) ::close(older_map);
      discard_atomic_output(out, folder);
      return cant("write", item.output + ".map", error_text(error));
    }
  }
  f.scan.input.read_failed = false;
  std::string report;
  bool copied = item.copy;
  if (copied) {
    copy_input(f, in);
  } else {
    // The layout starts as a new one would: nothing open, the first broken
    // line justified from the left; the scanner starts its stream afresh.
    f.scan.input.read_bytes = read_unless_interrupted;
    // Its size is known: a small file is read in one read.
    open_input(f.scan.input, in, static_cast<uint64_t>(info.st_size));
    if (format_stream(f) == stream_outcome::malformed) {
      // The line where what the input's end left open began: the one to fix.
      report = "pakto: " + quoted_name(item.input) + ":" + std::to_string(f.scan.error.opened_line) +
               ": " + diagnostic_message(f.scan.error) + "\n";
      // Under --all, the file goes to the output as it is, with its
      // message: the copy of the tree is complete. It has no map.
      if (map != nullptr) discard_map_file(*map, folder, f.lay);
      map = nullptr;
      copied = choices.copy_refused && ::ftruncate(out.fd, 0) == 0 && ::lseek(out.fd, 0, SEEK_SET) == 0;
      if (copied) {
        start_output(f, out.fd, older, older_size);
        copy_input(f, in);
      }
    }
  }
  bool written = !f.lay.out.write_failed && flush_output(f.lay.out);
  const bool unchanged = written && output_is_older_file(f.lay.out);
  written = written && !f.lay.out.write_failed;
  ::close(in);
  bool to_commit = false;
  if (interruption() != 0) {
    report.clear();
  } else if (!report.empty() && !copied) {
    // malformed: no output
  } else if (input_failed(f.scan)) {
    report = cant("read", item.input, error_text(f.scan.input.read_error));
  } else if (!written) {
    report = cant("write", item.output, error_text(f.lay.out.write_error));
  } else {
    to_commit = true;
  }
  if (!to_commit) {
    if (map != nullptr) discard_map_file(*map, folder, f.lay);
    discard_atomic_output(out, folder);
  } else {
    // The map first, then its output; should the output fail, the map goes
    // too, so that no map describes another output than the one beside it.
    int error = map != nullptr ? commit_map_file(*map, names, folder, map_name, f.lay) : 0;
    if (error != 0) {
      discard_atomic_output(out, folder);
      report += cant("write", item.output + ".map", error_text(error));
    } else if (unchanged) {
      discard_atomic_output(out, folder);
    } else if ((error = commit_atomic_output(out, names, folder, item.output_name)) != 0) {
      if (map != nullptr) ::unlinkat(folder, map_name.c_str(), 0);
      report += cant("write", item.output, error_text(error));
    }
  }
  if (older >= 0) ::close(older);
  if (older_map >= 0) ::close(older_map);
  return report;
}

}  // namespace pakto
