// Settings of a run: set from the command line in the option phase, read by
// the scanner and the layout while the streams are formatted.
#pragma once

#include <cstdint>

namespace pakto {

constexpr int16_t MAX_SETTING = 512;     // largest right limit and tab stop

extern int16_t right_limit;              // -r: width of an output line, 1..512
extern int16_t tab_stop;                 // -t: tab width for measuring, 1..512
extern int16_t blank_lines;              // -b: reproduce blank lines (halved)
extern int16_t comment_control;          // -c: place comments by their source line
extern int16_t modula_mode;              // -m: Modula-2 lexical rules

// Puts every setting back to its default (for tests and repeated runs).
void reset_settings();

}  // namespace pakto
