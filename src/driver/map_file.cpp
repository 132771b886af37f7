#include "driver/map_file.h"

#include <cstdio>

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
  head += "],\"names\":[],\"mappings\":\"";
  return head;
}

std::string described_file(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string suffix = ".map";
  if (name.size() <= suffix.size() ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "-";
  return name.substr(0, name.size() - suffix.size());
}

bool begin_map_file(map_file& m, temp_namer& names, const std::string& path, mode_t mode,
                    mode_t mask, const std::string& head, layout& lay) {
  if (!begin_atomic_output(m.file, names, path, mode, mask)) return false;
  restart_output(*m.out, m.file.fd);
  write_output(*m.out, head.data(), head.size());
  m.map->writer = vlq_writer{};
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
