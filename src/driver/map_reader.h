// Reads the source maps pakto writes (revision 3): what --translate needs
// of them. It is no general JSON reader, but it reads any well-formed map
// of that shape, and a malformed one is refused with a reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pakto {

// A segment of an output line: its column, and where it came from (source
// NO_SOURCE for a segment that points nowhere, such as added blanks).
constexpr int32_t NO_SOURCE = -1;
struct map_segment_at {
  int64_t column = 0;
  int32_t source = NO_SOURCE;
  int64_t line = 0;  // from 0
  int64_t source_column = 0;
};

struct read_map {
  std::string file;
  std::vector<std::string> sources;
  std::vector<std::vector<map_segment_at>> lines;  // by output line, from 0
};

// Decodes "mappings" into lines of segments, each line's in the order
// written. False, with `why`, on a malformed text.
bool decode_mappings(const std::string& text, std::size_t source_count,
                     std::vector<std::vector<map_segment_at>>& lines, std::string& why);

// Parses a map's JSON text. False, with `why`, when it is not a map of
// revision 3 with a file, sources and mappings.
bool parse_source_map(const std::string& json, read_map& map, std::string& why);

}  // namespace pakto
