// The formatting pass: takes the tokens of a stream one at a time from the
// scanner, asks the joining policy what goes between each pair of
// neighbours, and hands both to the layout.
#pragma once

#include <cstdint>
#include <memory>

#include "joining/comment_stripper.h"
#include "joining/joining.h"
#include "layout/layout.h"
#include "scanner/plain_tokens.h"
#include "scanner/scanner.h"

namespace pakto {

// Whether plain tokens are read from the marks of the window (the walk) or
// by the scanner: the output is the same either way. The pass chooses by
// what pays, unless told (the tests run both paths).
enum class plain_path : uint8_t { never, when_it_pays, always };

// Below this right limit the walk does not pay: a line breaks every token
// or two, and the walk hands every break to the layout, which then costs
// more than it saves (measured on Free Pascal's sources: -r1 5% slower
// with it, -r10 and -r20 5% faster). Nor does it without a kernel that
// shuffles bytes: the SSE2 kernel's marks cost more than the scanner's
// tokens (some 50% more instructions, measured).
constexpr int PLAIN_RUN_NARROWEST = 10;
bool uses_plain_path(plain_path plain, int right_limit);

// What the pass is asked to do: the options of the scanner, the joining
// policy and the layout, and its own.
struct pass_options {
  scanner_options scanning;
  joining_options joining;
  layout_options laying_out;
  bool strip_comments = false;  // drop comments but compiler directives
  bool maps_beside = false;     // in the tree mode, NAME.map beside every output
  // Plain tokens are read from the marks of the window, the rest by the
  // scanner; off, the scanner reads every token. The output is the same.
  plain_path plain = plain_path::when_it_pays;
};

// Everything a run formats with: the scanner, the joining policy and the
// layout, made once from the options.
struct formatter {
  explicit formatter(const pass_options& chosen)
      : strip_comments(chosen.strip_comments),
        maps_beside(chosen.maps_beside),
        plain_tokens(uses_plain_path(chosen.plain, chosen.laying_out.right_limit)),
        scan(chosen.scanning),
        policy(chosen.joining),
        plain_classes(chosen.joining.modula_mode),
        plain_steps(policy),
        lay(chosen.laying_out) {}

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
