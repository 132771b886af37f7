// The formatting pass: takes the tokens of a stream one at a time from the
// scanner, asks the joining policy what goes between each pair of
// neighbours, and hands both to the layout.
#pragma once

#include <cstdint>
#include <memory>

#include "driver/settings.h"
#include "joining/comment_stripper.h"
#include "joining/joining.h"
#include "layout/layout.h"
#include "scanner/plain_tokens.h"
#include "scanner/scanner.h"

namespace pakto {

// Everything a run formats with: the scanner, the joining policy and the
// layout, made once from the settings.
struct formatter {
  explicit formatter(const settings& chosen)
      : strip_comments(chosen.strip_comments),
        maps_beside(chosen.map_beside && chosen.output_dir != nullptr),
        plain_tokens(chosen.plain_tokens),
        scan(chosen.scanning()),
        policy(joining_options{chosen.comment_control, chosen.modula_mode}),
        plain_classes(chosen.modula_mode),
        plain_steps(policy),
        lay(chosen.laying_out()) {}

  bool strip_comments;
  bool maps_beside;  // under -o --map: NAME.map beside every output
  bool plain_tokens;
  scanner scan;
  joining_policy policy;
  plain_class_table plain_classes;  // of the plain tokens read from the marks
  plain_step_table plain_steps;     // the policy, for them
  layout lay;
  comment_stripper stripper;  // under strip_comments

  // With a map (lay.map set): the input line whose start is known, and
  // where it began in the stream; and where the comment being held under
  // strip_comments began.
  uint32_t origin_line = 0;
  uint64_t origin_line_start = 0;
  token_origin held_origin{0, 0, 0};
  std::unique_ptr<char[]> asm_source;  // the scanner's copy of an assembler line
};

enum class stream_outcome {
  formatted,    // to its end, or to a failed read: see input_failed
  malformed,    // stopped by malformed input: see f.scan.error
  unwritable,   // stopped at the first output that could not be written
};

// Formats the stream the scanner's input was opened on, from its first
// character to its end. With a map, each token is noted with where it
// began. On malformed input the open line is dropped; once
// output cannot be written, nothing more is read.
stream_outcome format_stream(formatter& f);

}  // namespace pakto
