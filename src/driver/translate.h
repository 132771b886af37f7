// --translate: compiler messages about a compacted text, rewritten to point
// at its source.
#pragma once

#include <string>
#include <vector>

#include "driver/map_reader.h"

namespace pakto {

// How a tool counts the columns of its messages.
enum class column_unit {
  bytes_from_one,    // fpc: FILE(LINE,COL)
  display_from_one,  // gcc and gm2: FILE:LINE:COL:, a tab to the next multiple of 8, a
                     // UTF-8 character one column
};

// A map read for translating, with the texts it may need to count columns
// in the tools' own units, read when first asked for.
struct translation_map {
  std::string path;    // of the map file
  std::string output;  // the output it describes, as a path from here
  read_map map;
  std::vector<std::string> source_paths;  // each source as a path from here
  bool output_read = false;
  std::vector<std::string> output_lines;
  std::vector<bool> source_read;
  std::vector<std::vector<std::string>> source_lines;
};

// The maps a --translate value names: map files and folders of them
// (every NAME.map below a folder), separated by commas. False, with a
// message on standard error, when one cannot be read or is malformed.
bool load_translation_maps(const std::string& list, std::vector<translation_map>& maps);

// One line of text (without its newline) with every location of a mapped
// output rewritten.
std::string translate_line(const std::string& line, std::vector<translation_map>& maps);

// Copies standard input to standard output translated; the exit status.
// `operand`: a file named on the command line, which is refused.
int translate_messages(const char* list, const char* operand);

// The column, from 0 in bytes, that a tool's column (from 1) stands for on
// a line of text, and back.
long long byte_of_column(const std::string& line, long long column, column_unit unit);
long long column_of_byte(const std::string& line, long long byte, column_unit unit);

}  // namespace pakto
