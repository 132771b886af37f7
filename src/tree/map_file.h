// A source map's file: its JSON around the mappings, which the layout
// streams into it as the output is printed, and its commit, whole or not
// at all (atomic_output).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tree/atomic_output.h"
#include "layout/layout.h"

namespace pakto {

// The JSON text of a map up to its mappings, which follow it, and after
// them: `file` the output it describes, `sources` the inputs as named.
std::string map_head(const std::string& file, const std::vector<std::string>& sources);
constexpr char MAP_TAIL[] = "\"}\n";
// Writes `text` as a JSON string, quotes and all.
void append_json_string(std::string& to, const std::string& text);

// What a map's `file` is for a map written to `path`: its name without the
// folder and without ".map", or "-" when the name does not end in ".map".
std::string described_file(const std::string& path);

// The path from the folder `from` to the file `to`, both as the user
// names them (from the current folder, or from the root).
std::string path_between(const std::string& from, const std::string& to);

// A map file being written: its temporary file, the block buffer and the
// layout's map that feed it.
struct map_file {
  atomic_output file;
  std::unique_ptr<output_buffer> out = std::make_unique<output_buffer>();
  std::unique_ptr<output_map> map = std::make_unique<output_map>();
};

// Creates the temporary file for the map in the folder open on `folder`
// and writes the head; then points the layout at the map. Given an older
// map (`older`, of `older_size` bytes), the map is compared with it as it
// is written. 0, or the errno of what failed.
int begin_map_file(map_file& m, temp_namer& names, int folder, mode_t mode, mode_t mask,
                   const std::string& head, layout& lay, int older = -1, off_t older_size = 0);
// Writes the tail and gives the file the name `name` in `folder`, unless
// it came out as the older map it was compared with, which then stays as
// it is. 0, or the errno of what failed (the temporary file is gone then).
// The layout is left without a map.
int commit_map_file(map_file& m, temp_namer& names, int folder, const std::string& name,
                    layout& lay);
void discard_map_file(map_file& m, int folder, layout& lay);

// Under -o --map: the map of one output, committed with it and beside it
// in `folder`. Begun before the file is formatted. 0 or the errno.
int begin_map_beside(map_file& m, temp_namer& names, const std::string& input,
                     const std::string& output, int folder, mode_t mode, mode_t mask,
                     layout& lay, int older = -1, off_t older_size = 0);

}  // namespace pakto
