#include "driver/tree_file.h"

#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "driver/map_file.h"

namespace pakto {

namespace {

std::string cant(const char* what, const std::string& name) {
  return std::string("pakto: can't ") + what + " " + name + "\n";
}

}  // namespace

namespace {

// Under --map, the map beside the output: the formatter's own, reused from
// file to file.
map_file* map_beside(formatter& f) {
  static thread_local std::unique_ptr<map_file> map;
  if (!f.maps_beside) return nullptr;
  if (!map) map = std::make_unique<map_file>();
  return map.get();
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
  map_file* map = map_beside(f);
  if (map != nullptr &&
      !begin_map_beside(*map, names, item.input, item.output, item.mode, mask, f.lay)) {
    ::close(in);
    discard_atomic_output(out);
    return cant("write", item.output + ".map");
  }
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
    if (map != nullptr) discard_map_file(*map, f.lay);
    discard_atomic_output(out);
    return report;
  }
  // The map first, then its output; should the output fail, the map goes
  // too, so that no map describes another output than the one beside it.
  if (map != nullptr && !commit_map_file(*map, names, item.output + ".map", f.lay)) {
    discard_atomic_output(out);
    return cant("write", item.output + ".map");
  }
  if (!commit_atomic_output(out, names, item.output)) {
    if (map != nullptr) ::unlink((item.output + ".map").c_str());
    return cant("write", item.output);
  }
  return report;
}

}  // namespace pakto
