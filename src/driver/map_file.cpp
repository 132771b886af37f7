/*
 * Builds a JSON source map of revision 3 and puts it in place through an atomic_output, so that a
 * map appears whole or not at all. Beginning a map writes its head, resets its counters and
 * attaches it to the layout by lay.map; committing or discarding detaches it first and then
 * settles the file. The head names its source by a path relative to the map's folder when the map
 * lies beside an output.
 */
#include "driver/map_file.h"

#include <cstdio>
#include <unistd.h>

namespace pakto {

void append_json_string(std::string& to, const std::string& text) {
  to += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      to += '\\';
      to += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      to += escape;
    } else {
      to += static_cast<char>(c);
    }
  }
  to += '"';
}

std::string map_head(const std::string& file, const std::vector<std::string>& sources) {
  std::string head = "{\"version\":3,\"file\":";
  append_json_string(head, file);
  head += ",\"sources\":[";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (i > 0) head += ',';
    append_json_string(head, sources[i]);
  }
  // The head stops just inside the opening quote of the mappings, so that segments can be written
  // straight after it.
  head += "],\"names\":[],\"mappings\":\"";
  return head;
}

std::string described_file(const std::string& path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept. "out/a.pas.map" gives
  // "a.pas"; a bare ".map" gives "-".
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string suffix = ".map";
  if (name.size() <= suffix.size() ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "-";
  return name.substr(0, name.size() - suffix.size());
}

namespace {

// A path from the root, its "." and ".." taken out, as a list of names.
std::vector<std::string> absolute_names(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char here[4096];
    full = std::string(::getcwd(here, sizeof here) != nullptr ? here : ".") + "/" + path;
  }
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from <= full.size()) {
    std::size_t slash = full.find('/', from);
    if (slash == std::string::npos) slash = full.size();
    const std::string name = full.substr(from, slash - from);
    if (name == "..") {
      // A ".." at the root has nothing to remove and is ignored. Names are resolved as text,
      // without following symbolic links.
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    from = slash + 1;
  }
  return names;
}

}  // namespace

std::string path_between(const std::string& from, const std::string& to) {
  const std::vector<std::string> a = absolute_names(from), b = absolute_names(to);
  // The last name of `to` is never counted as common, so the file's own name stays in the result.
  // From "/w/out/src/" to "/w/src/a.pas" only "w" is shared, which gives "../../src/a.pas".
  std::size_t common = 0;
  while (common < a.size() && common + 1 < b.size() && a[common] == b[common]) ++common;
  std::string path;
  for (std::size_t i = common; i < a.size(); ++i) path += "../";
  for (std::size_t i = common; i < b.size(); ++i) path += b[i] + (i + 1 < b.size() ? "/" : "");
  return path;
}

bool begin_map_beside(map_file& m, temp_namer& names, const std::string& input,
                      const std::string& output, mode_t mode, mode_t mask, layout& lay) {
  const std::size_t slash = output.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  const std::string path = output + ".map";
  return begin_map_file(m, names, path, mode, mask,
                        map_head(described_file(path), {path_between(folder, input)}), lay);
}

bool begin_map_file(map_file& m, temp_namer& names, const std::string& path, mode_t mode,
                    mode_t mask, const std::string& head, layout& lay) {
  if (!begin_atomic_output(m.file, names, path, mode, mask)) return false;
  restart_output(*m.out, m.file.fd);
  write_output(*m.out, head.data(), head.size());
  m.map->writer = vlq_writer{};
  // Set after the writer is replaced, since the fresh one would wipe out the pointer.
  m.map->writer.out = m.out.get();
  m.map->count = 0;
  m.map->written_on_line = 0;
  m.map->source = 0;
  lay.map = m.map.get();
  return true;
}

bool commit_map_file(map_file& m, temp_namer& names, const std::string& path, layout& lay) {
  lay.map = nullptr;
  write_output(*m.out, MAP_TAIL, sizeof MAP_TAIL - 1);
  // Buffered bytes must reach the file before the commit, which closes the descriptor and gives
  // the file its name.
  if (!flush_output(*m.out)) {
    discard_atomic_output(m.file);
    return false;
  }
  return commit_atomic_output(m.file, names, path);
}

void discard_map_file(map_file& m, layout& lay) {
  lay.map = nullptr;
  discard_atomic_output(m.file);
}

}  // namespace pakto
