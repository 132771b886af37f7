#include "driver/tree_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace pakto {

namespace {

std::string cant(const char* what, const std::string& name) {
  return std::string("pakto: can't ") + what + " " + name + "\n";
}

}  // namespace

std::string compact_file(formatter& f, temp_namer& names, const tree_item& item, mode_t mask) {
  int in = ::open(item.input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return cant("read", item.input);
  atomic_output out;
  if (!begin_atomic_output(out, names, item.output, item.mode, mask)) {
    ::close(in);
    return cant("write", item.output);
  }
  // The layout starts as a new one would: nothing open, the first broken
  // line justified from the left; the scanner starts its stream afresh.
  restart_layout(f.lay, out.fd);
  open_input(f.scan.input, in);
  stream_outcome outcome = format_stream(f);
  bool written = outcome == stream_outcome::formatted && flush_output(f.lay.out);
  bool read = !input_failed(f.scan);
  ::close(in);
  std::string report;
  if (outcome == stream_outcome::malformed)
    report = "pakto: " + item.input + ":" + std::to_string(f.scan.error.line) + ": " +
             diagnostic_message(f.scan.error) + "\n";
  else if (!read)
    report = cant("read", item.input);
  else if (!written)
    report = cant("write", item.output);
  if (!report.empty()) {
    discard_atomic_output(out);
    return report;
  }
  if (!commit_atomic_output(out, names, item.output)) return cant("write", item.output);
  return report;
}

}  // namespace pakto
