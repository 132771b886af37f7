/*
 * Rewrites compiler messages read from standard input so that they name the source a compacted
 * output was made from. The maps are loaded first, then each message line is scanned for
 * locations, and a location whose file matches a map is looked up among that map's segments and
 * written back in the same notation. Columns pass through bytes on the way: the tool's column
 * becomes a byte of the output line, that byte an offset in a token, and the offset a column of
 * the source line. The texts this needs are read on first use and kept in the map's record, which
 * is why the maps are passed about as mutable.
 */
#include "driver/translate.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

namespace pakto {

namespace {

// An empty file counts as read: inserting no characters marks `all` as failed, not `in`. Binary
// mode keeps line ends as they are, for split_lines to tell apart.
bool read_whole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

// Lines as tools count them: a newline, a carriage return and a newline,
// or a carriage return alone ends one.
std::vector<std::string> split_lines(const std::string& text) {
  // Starts with one empty line, so an empty text has one line and a text ending in a newline has
  // an empty last one.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      // Steps over the newline of a pair, which would otherwise count as a second line and shift
      // the numbers of the lines after it.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Keeps the slash, so that a file name can be appended directly: "build/a.map" gives "build/", and
// a bare "a.map" gives "".
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string base_name(const std::string& path) {
  // Without a slash, find_last_of returns npos, and npos + 1 wraps to 0, which takes the whole
  // path.
  return path.substr(path.find_last_of('/') + 1);
}

bool is_folder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool readable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every NAME.map below a folder, in byte order.
void find_maps(const std::string& folder, std::vector<std::string>& found) {
  DIR* dir = ::opendir(folder.c_str());
  // A folder that can't be opened adds no maps and raises no error.
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  ::closedir(dir);
  // readdir gives names in no fixed order. map_for takes the first match, so the sort also settles
  // which of two maps with the same output name wins.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + (ends_with(folder, "/") ? "" : "/") + name;
    // The folder test comes first, so a folder whose own name ends in ".map" is walked, not loaded
    // as a map.
    if (is_folder(path))
      find_maps(path, found);
    else if (ends_with(name, ".map"))
      found.push_back(path);
  }
}

bool load_map(const std::string& path, translation_map& t) {
  std::string json;
  if (!read_whole(path, json)) {
    std::fprintf(stderr, "pakto: can't read %s\n", path.c_str());
    return false;
  }
  std::string why;
  if (!parse_source_map(json, t.map, why)) {
    std::fprintf(stderr, "pakto: %s is no source map pakto can read: %s\n", path.c_str(),
                 why.c_str());
    return false;
  }
  t.path = path;
  const std::string folder = folder_of(path);
  // The map's `file` is taken relative to the map's own folder: "build/a.map" with file "a.pas"
  // describes "build/a.pas".
  t.output = folder + t.map.file;
  // A source is named as the map has it when it opens so; else from the
  // map's folder, as the maps of a tree name them.
  for (const std::string& source : t.map.sources) {
    // The folder is put in front only when the name fails to open as it stands and does open from
    // there. If neither opens, the name stays as the map has it, and messages can still show it.
    const bool from_map = !folder.empty() && source != "-" && source[0] != '/' &&
                          !readable(source) && readable(folder + source);
    t.source_paths.push_back(from_map ? folder + source : source);
  }
  // Both vectors run parallel to the map's sources, since source_lines indexes them by a segment's
  // source number.
  t.source_read.assign(t.map.sources.size(), false);
  t.source_lines.resize(t.map.sources.size());
  return true;
}

const std::vector<std::string>& output_lines(translation_map& t) {
  if (!t.output_read) {
    std::string text;
    if (read_whole(t.output, text)) t.output_lines = split_lines(text);
    // Set even when the read failed, so an unreadable output is tried once. Its lines then stay
    // empty, and place_of falls back to counting bytes.
    t.output_read = true;
  }
  return t.output_lines;
}

const std::vector<std::string>& source_lines(translation_map& t, int source) {
  if (!t.source_read[source]) {
    std::string text;
    if (t.source_paths[source] != "-" && read_whole(t.source_paths[source], text))
      t.source_lines[source] = split_lines(text);
    t.source_read[source] = true;
  }
  return t.source_lines[source];
}

// The map whose output a message names: by its path, else by its name.
translation_map* map_for(const std::string& file, std::vector<translation_map>& maps) {
  for (translation_map& t : maps)
    if (file == t.output || file == "./" + t.output || file == t.map.file) return &t;
  // The full paths of all maps are tried before any bare name, so an exact match in a later map
  // beats a name match in an earlier one.
  const std::string name = base_name(file);
  for (translation_map& t : maps)
    if (name == base_name(t.map.file)) return &t;
  return nullptr;
}

// Where a location of the output came from; false when its line holds no
// mapped segment.
struct source_place {
  int source = 0;
  long long line = 0;    // from 1
  long long column = 0;  // in the tool's unit, from 1; 0 when none was asked
};

// Finds the segment that covers a location and carries the distance into its token over to the
// source. A column of 0 or less asks for the line alone.
bool place_of(translation_map& t, long long line, long long column, column_unit unit,
              source_place& place) {
  if (line < 1 || static_cast<std::size_t>(line) > t.map.lines.size()) return false;
  const std::vector<map_segment_at>& segments = t.map.lines[line - 1];
  std::vector<map_segment_at> sorted(segments);
  // The search below stops at the first segment beyond the byte, so it needs ascending columns.
  // The stable sort keeps segments of equal column in the map's order, and the last mapped one of
  // them wins.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const map_segment_at& a, const map_segment_at& b) { return a.column < b.column; });
  int first_mapped = -1;
  for (std::size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i].source != NO_SOURCE) {
      first_mapped = static_cast<int>(i);
      break;
    }
  if (first_mapped < 0) return false;
  // With no column to go by, the first mapped token stands for the whole line. Map lines count
  // from 0, hence the + 1.
  if (column <= 0) {
    const map_segment_at& s = sorted[first_mapped];
    place = {s.source, s.line + 1, 0};
    return true;
  }
  const std::vector<std::string>& out = output_lines(t);
  // If the output's text can't be had, the column is taken as a plain byte count, whatever the
  // unit.
  const long long byte = static_cast<std::size_t>(line) <= out.size()
                             ? byte_of_column(out[line - 1], column, unit)
                             : column - 1;
  // The segment the byte lies in; on blanks of the layout, or before the
  // first token, the token before (or the first).
  int at = first_mapped;
  // Segments without a source are passed over, so a byte in one belongs to the mapped token before
  // it.
  for (std::size_t i = 0; i < sorted.size() && sorted[i].column <= byte; ++i)
    if (sorted[i].source != NO_SOURCE) at = static_cast<int>(i);
  const map_segment_at& s = sorted[at];
  // A byte before the first mapped token gives a negative distance, which becomes 0, the token's
  // start.
  long long offset = std::max(0LL, static_cast<long long>(byte - s.column));
  // The token runs to the next segment, or to the line's end, less the
  // blanks the layout put behind it: a byte on those is on its last byte.
  long long token_end = static_cast<std::size_t>(at) + 1 < sorted.size()
                            ? sorted[at + 1].column
                            : static_cast<long long>(1) << 40;
  // With a token at byte 4, the next segment at 10 and blanks on 7 to 9, token_end drops from 10
  // to 7. A message at byte 8 then has its offset cut from 4 to 2, the token's last byte.
  if (static_cast<std::size_t>(line) <= out.size()) {
    const std::string& text = out[line - 1];
    token_end = std::min(token_end, static_cast<long long>(text.size()));
    while (token_end > s.column + 1 && text[token_end - 1] == ' ') --token_end;
  }
  offset = std::min(offset, std::max(0LL, token_end - s.column - 1));
  const long long source_byte = s.source_column + offset;
  const std::vector<std::string>& src = source_lines(t, s.source);
  // Without the source line's text, the column is the byte position from 1, even for a tool that
  // counts display columns.
  const long long column_out = static_cast<std::size_t>(s.line) < src.size()
                                   ? column_of_byte(src[s.line], source_byte, unit)
                                   : source_byte + 1;
  place = {s.source, s.line + 1, column_out};
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at` on, as a number; false when there are none.
bool read_number(const std::string& s, std::size_t& at, long long& value) {
  // Takes at most 12 digits, which keeps the value far from overflow; a longer run is refused as a
  // whole. `at` moves past the digits taken even on failure.
  std::size_t from = at;
  value = 0;
  while (at < s.size() && is_digit(s[at]) && at - from < 12) value = value * 10 + (s[at++] - '0');
  return at > from && (at >= s.size() || !is_digit(s[at]));
}

// Bytes that end a file name in a message.
bool ends_name(char c) {
  return c == ' ' || c == '\t' || c == '(' || c == ')' || c == ':' || c == ',' || c == '"' ||
         c == '\'' || c == '`';
}

// Whether "line N of " stands right before `at`; N is read.
bool after_line_of(const std::string& s, std::size_t at, long long& line) {
  if (at < 3 || s.compare(at - 3, 3, "of ") != 0) return false;
  std::size_t p = at - 3;
  if (p == 0 || s[p - 1] != ' ') return false;
  std::size_t end = p - 1, begin = end;
  while (begin > 0 && is_digit(s[begin - 1])) --begin;
  if (begin == end || begin < 5 || s.compare(begin - 5, 5, "line ") != 0) return false;
  std::size_t q = begin;
  return read_number(s, q, line) && q == end;
}

}  // namespace

long long byte_of_column(const std::string& line, long long column, column_unit unit) {
  if (unit == column_unit::bytes_from_one) return column - 1;
  long long shown = 0;  // display column before the byte, from 0
  for (std::size_t b = 0; b < line.size(); ++b) {
    const unsigned char c = static_cast<unsigned char>(line[b]);
    if ((c & 0xC0) == 0x80) continue;  // part of the character before
    // A tab reaches the next multiple of 8: from 3 columns shown it leads to 8. In a tab followed
    // by "x", columns 1 to 8 all give byte 0, and column 9 gives byte 1.
    long long next = c == '\t' ? (shown / 8 + 1) * 8 : shown + 1;
    if (column - 1 < next) return static_cast<long long>(b);
    shown = next;
  }
  // Past the end of the line, each further column counts as one byte; column_of_byte does the same
  // in reverse.
  return static_cast<long long>(line.size()) + (column - 1 - shown);
}

long long column_of_byte(const std::string& line, long long byte, column_unit unit) {
  if (unit == column_unit::bytes_from_one) return byte + 1;
  long long shown = 0;
  for (long long b = 0; b < byte; ++b) {
    if (static_cast<std::size_t>(b) >= line.size()) {
      shown += byte - b;
      break;
    }
    const unsigned char c = static_cast<unsigned char>(line[b]);
    if ((c & 0xC0) == 0x80) continue;
    shown = c == '\t' ? (shown / 8 + 1) * 8 : shown + 1;
  }
  return shown + 1;
}

bool load_translation_maps(const std::string& list, std::vector<translation_map>& maps) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = list.find(',', from);
    // substr takes npos as "to the end", which serves the last item. Empty items are skipped, so
    // "a.map,,b.map" loads two maps.
    const std::string item = list.substr(from, comma == std::string::npos ? comma : comma - from);
    if (!item.empty()) {
      std::vector<std::string> paths;
      if (is_folder(item))
        find_maps(item, paths);
      else
        paths.push_back(item);
      for (const std::string& path : paths) {
        maps.emplace_back();
        // The first failure ends the loading and leaves its partly filled record last in `maps`,
        // so the caller must not use the list after false.
        if (!load_map(path, maps.back())) return false;
      }
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return true;
}

// `copied` trails `at`: text is appended only when a location is replaced, and the rest at the
// end. A location that is passed over therefore comes out as it was.
std::string translate_line(const std::string& line, std::vector<translation_map>& maps) {
  std::string out;
  std::size_t copied = 0;  // bytes of the line in `out` so far
  std::size_t at = 0;
  while (at < line.size()) {
    if (ends_name(line[at])) {
      ++at;
      continue;
    }
    const std::size_t name_begin = at;
    while (at < line.size() && !ends_name(line[at])) ++at;
    const std::string name = line.substr(name_begin, at - name_begin);
    long long row = 0, column = 0;
    std::size_t p = at;
    std::size_t end = 0;  // behind the location's last byte; 0: no location
    bool has_column = false;
    column_unit unit = column_unit::display_from_one;
    if (p < line.size() && line[p] == '(') {
      ++p;
      if (read_number(line, p, row)) {
        if (p < line.size() && line[p] == ',') {
          ++p;
          has_column = read_number(line, p, column);
          // A comma without a number behind it makes this no location; a zero row fails the test
          // below and leaves `end` at 0.
          if (!has_column) row = 0;
        }
        if (row > 0 && p < line.size() && line[p] == ')') end = p + 1;
      }
      unit = column_unit::bytes_from_one;
    } else if (p < line.size() && line[p] == ':') {
      ++p;
      if (read_number(line, p, row) && p < line.size() && line[p] == ':') {
        end = p + 1;
        std::size_t q = p + 1;
        // The second number is a column only if a colon follows it. In "a.mod:12:5 errors" the
        // location ends behind "12:", and the 5 stays message text.
        if (read_number(line, q, column) && q < line.size() && line[q] == ':') {
          has_column = true;
          end = q + 1;
        }
      }
    }
    long long backtrace_line = 0;
    const bool backtrace = end == 0 && after_line_of(line, name_begin, backtrace_line);
    // `at` already stands behind the name, so going on here still moves the scan forward.
    if (end == 0 && !backtrace) continue;
    translation_map* t = map_for(name, maps);
    source_place place;
    if (t == nullptr) continue;
    if (backtrace) {
      if (!place_of(*t, backtrace_line, 0, unit, place)) continue;
      // "line N of FILE": N and FILE both change.
      std::size_t number_end = name_begin - 4;
      std::size_t number_begin = number_end;
      while (number_begin > 0 && is_digit(line[number_begin - 1])) --number_begin;
      out.append(line, copied, number_begin - copied);
      out += std::to_string(place.line) + " of " + t->source_paths[place.source];
      copied = at;
      continue;
    }
    if (!place_of(*t, row, has_column ? column : 0, unit, place)) {
      // Resumes behind the location, so that its digits aren't scanned as a file name.
      at = end;
      continue;
    }
    out.append(line, copied, name_begin - copied);
    out += t->source_paths[place.source];
    // The tool's own notation is kept, and a column is written only if the message had one.
    if (unit == column_unit::bytes_from_one) {
      out += "(" + std::to_string(place.line);
      if (has_column) out += "," + std::to_string(place.column);
      out += ")";
    } else {
      out += ":" + std::to_string(place.line) + ":";
      if (has_column) out += std::to_string(place.column) + ":";
    }
    copied = end;
    at = end;
  }
  out.append(line, copied, std::string::npos);
  return out;
}

int translate_messages(const char* list, const char* operand) {
  if (operand != nullptr) {
    std::fprintf(stderr, "pakto: --translate reads standard input, not %s\n", operand);
    return 1;
  }
  std::vector<translation_map> maps;
  if (!load_translation_maps(list, maps)) return 1;
  std::string line;
  std::string translated;
  // An int, so that EOF stays distinct from a byte of value 255.
  int c;
  bool any = false;
  // Line by line, each line's end kept as it came.
  while ((c = std::getchar()) != EOF) {
    any = true;
    if (c == '\n') {
      translated = translate_line(line, maps);
      translated += '\n';
      std::fwrite(translated.data(), 1, translated.size(), stdout);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // A last line without a newline is translated too, and gets none added.
  if (any && !line.empty()) {
    translated = translate_line(line, maps);
    std::fwrite(translated.data(), 1, translated.size(), stdout);
  }
  // getchar returns EOF at the end and on a read error alike; ferror tells them apart. What was
  // read before the error has already been translated and written.
  if (std::ferror(stdin)) {
    std::fputs("pakto: can't read standard input\n", stderr);
    return 1;
  }
  // Output may still sit in the buffer, so a full disk, for example, may show only when it is
  // flushed.
  if (std::fflush(stdout) != 0) {
    std::fputs("pakto: can't write standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace pakto
