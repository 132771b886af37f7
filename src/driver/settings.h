// Settings of a run: read from the command line in the option phase, then
// handed to the scanner and the layout as the options each of them needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pass/format.h"
#include "tree/tree_run.h"

#ifndef PAKTO_PLAIN_TOKENS
#define PAKTO_PLAIN_TOKENS 1
#endif

namespace pakto {

constexpr int16_t MAX_SETTING = 512;  // largest right limit and tab stop

struct settings {
  int16_t right_limit = 78;      // -r: width of an output line, 1..512
  int16_t tab_stop = 8;          // -t: tab width for measuring, 1..512
  bool blank_lines = false;      // -b: reproduce blank lines (halved)
  bool comment_control = false;  // -c: place comments by their source line
  bool strip_comments = false;   // -s: drop comments but compiler directives
  bool modula_mode = false;      // -m: Modula-2 lexical rules
  bool nested_comments = false;  // --nested: Pascal comments nest from the start
  // -o: each input file is compacted into a file of its own under this
  // folder (the tree mode); null: everything goes to standard output.
  const char* output_dir = nullptr;
  int workers = 0;  // -j: files compacted at once under -o; 0: one a processor
  // Under -o: every other regular file is copied too (--all), outputs that
  // no input has any more are deleted (--delete), names are left out
  // (--exclude=GLOB), and other suffixes are compacted (--ext=LIST; empty:
  // the default ones).
  bool copy_others = false;
  bool delete_stale = false;
  std::vector<std::string> excludes;
  std::vector<std::string> extensions;
  // --map=FILE: a source map of standard output is written to this file;
  // --map under -o: NAME.map beside every output.
  const char* map_file = nullptr;
  bool map_beside = false;
  // --translate=MAP[,MAP...]: standard input is copied to standard output
  // with the locations in the maps' outputs rewritten to their sources.
  const char* translate_maps = nullptr;
  // Plain tokens are read from the marks of the window where that pays,
  // the rest by the scanner; never, the scanner reads every token. The
  // output is the same: the tests compare the two. The build chooses the
  // default (the CMake option PAKTO_PLAIN_TOKENS).
  plain_path plain = PAKTO_PLAIN_TOKENS != 0 ? plain_path::when_it_pays : plain_path::never;

  scanner_options scanning() const { return {modula_mode, blank_lines, nested_comments}; }
  layout_options laying_out() const { return {right_limit, tab_stop}; }
  // What the formatting pass and the tree mode take of them.
  pass_options passing() const {
    pass_options pass;
    pass.scanning = scanning();
    pass.joining = {comment_control, modula_mode};
    pass.laying_out = laying_out();
    pass.strip_comments = strip_comments;
    pass.maps_beside = map_beside && output_dir != nullptr;
    pass.plain = plain;
    return pass;
  }
  tree_options tree() const {
    tree_options t;
    t.output_dir = output_dir;
    t.workers = workers;
    t.modula_mode = modula_mode;
    t.copy_others = copy_others;
    t.delete_stale = delete_stale;
    t.excludes = excludes;
    t.extensions = extensions;
    t.pass = passing();
    return t;
  }
};

}  // namespace pakto
