/*
 * Wraps the mappings that the layout streams out in the JSON of a version 3 source map. Beginning
 * a map writes the head and points the layout at the caller's map_file, which must therefore
 * outlive the printing; commit and discard unhook it before they touch the file. Head, mappings
 * and tail share one buffer, so the order begin, print, commit must hold. Paths in the head are
 * worked out from their text alone, so symbolic links are not resolved.
 */
#include "tree/map_file.h"

#include <cstdio>
#include <unistd.h>

namespace pakto {

void append_json_string(std::string& to, const std::string& text) {
  to += '"';
  // Unsigned, so that bytes from 0x80 up don't compare below 0x20: UTF-8 passes through unchanged.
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
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string suffix = ".map";
  // "out/a.pas.map" gives "a.pas"; a bare ".map" gives "-", as nothing would be left of it.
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
      // At the root, ".." stays at the root.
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
  // The last name of `to` is the file itself and never counts as common. In /w, from "out/x/" to
  // "src/a.pas" shares only "w", which gives "../../src/a.pas".
  std::size_t common = 0;
  while (common < a.size() && common + 1 < b.size() && a[common] == b[common]) ++common;
  std::string path;
  for (std::size_t i = common; i < a.size(); ++i) path += "../";
  for (std::size_t i = common; i < b.size(); ++i) path += b[i] + (i + 1 < b.size() ? "/" : "");
  return path;
}

int begin_map_beside(map_file& m, temp_namer& names, const std::string& input,
                     const std::string& output, int folder, mode_t mode, mode_t mask,
                     layout& lay, int older, off_t older_size) {
  const std::size_t slash = output.find_last_of('/');
  // The slash is kept so that the folder of "/a.pas" is "/" and not empty.
  const std::string output_folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  const std::string path = output + ".map";
  return begin_map_file(m, names, folder, mode, mask,
                        map_head(described_file(path), {path_between(output_folder, input)}),
                        lay, older, older_size);
}

int begin_map_file(map_file& m, temp_namer& names, int folder, mode_t mode, mode_t mask,
                   const std::string& head, layout& lay, int older, off_t older_size) {
  if (int error = begin_atomic_output(m.file, names, folder, mode, mask)) return error;
  restart_output(*m.out, m.file.fd);
  // Set up before the first write, because the head is compared too.
  if (older >= 0) compare_output(*m.out, older, older_size);
  write_output(*m.out, head.data(), head.size());
  // Nothing of an earlier map may carry over when a map_file is used again.
  m.map->writer = vlq_writer{};
  m.map->writer.out = m.out.get();
  m.map->count = 0;
  m.map->written_on_line = 0;
  m.map->source = 0;
  lay.map = m.map.get();
  return 0;
}

int commit_map_file(map_file& m, temp_namer& names, int folder, const std::string& name,
                    layout& lay) {
  lay.map = nullptr;
  write_output(*m.out, MAP_TAIL, sizeof MAP_TAIL - 1);
  int error = flush_output(*m.out) ? 0 : m.out->write_error;
  // An unchanged map is a success that needs no rename: the older file stays and the new one goes.
  if (error == 0 && output_is_older_file(*m.out)) {
    discard_atomic_output(m.file, folder);
    return 0;
  }
  if (error == 0 && m.out->write_failed) error = m.out->write_error;
  if (error != 0) {
    discard_atomic_output(m.file, folder);
    return error;
  }
  return commit_atomic_output(m.file, names, folder, name);
}

void discard_map_file(map_file& m, int folder, layout& lay) {
  lay.map = nullptr;
  discard_atomic_output(m.file, folder);
}

}  // namespace pakto
