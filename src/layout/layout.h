// The layout: holds the output line being built, breaks it at the right
// limit, justifies broken lines and prints them to standard output.
//
// The open line keeps its bytes, and its separators as a list of positions
// with their spacing codes. A separator that prints a blank holds it as a
// byte of the line, at its position; one that prints none holds no byte and
// stands before the text at its position. So a line as the formatting pass
// leaves it is its own printed text, and printing a line touches only the
// separators that justification widens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "layout/output.h"
#include "layout/plan_memo.h"
#include "layout/source_map.h"

namespace pakto {

// Spacing codes of separators: a separator is a possible break point that
// prints as code / 10 blanks; justification adds 10 for every blank it
// hands out.
constexpr int16_t SP_END = 0;
constexpr int16_t SP_TIGHT = 1;
constexpr int16_t SP_PAREN = 4;
constexpr int16_t SP_NORMAL = 8;
constexpr int16_t SP_PREFERRED = 9;
constexpr int16_t SP_REQUIRED = 10;

// The blanks a separator of `code` holds as bytes of the line: the one it
// prints as it is put (codes of 10 up), or none.
inline int held_blanks(int code) { return code >= 10; }

// Positions the open line holds. A line that outgrows them is far wider than
// any right limit and holds no separator: its text is written out as it
// comes (see make_room in filler.cpp), so no token is ever split.
constexpr int LINE_CAPACITY = 4096;
// Printing copies short runs 16 bytes at a time, and plain tokens come in
// 32 at a time (put_plainly), so the line has room for that much behind
// its end.
constexpr int COPY_SLACK = 16;
constexpr int TOKEN_COPY = 32;
// Token text that may hold tabs and newlines comes in a first piece of
// this many bytes (emit_padded_text), and the line has room for it.
constexpr int TEXT_PIECE = 64;
constexpr int LINE_SLACK = TEXT_PIECE > TOKEN_COPY ? TEXT_PIECE : TOKEN_COPY;

// What the layout needs of the settings.
struct layout_options {
  int right_limit = 78;  // width of an output line, 1 and up
  int tab_stop = 8;      // tab width for measuring, 1 and up
};

// A line with its separators listed: their positions in ascending order,
// and the code of each; a separator holds the blanks held_blanks gives its
// code as it was put.
struct line_view {
  const char* bytes;
  int len;
  const int* separators;
  int16_t* codes;
  int count;
};

// The codes of the open line are below PLAIN_CODES until it is justified.
constexpr int PLAIN_CODES = 11;

// The separators of a line by code: bit i of bits[w][c] tells whether
// separator 64 * w + i has code c, and count[c] how many have it. Made in
// one pass over the codes, which both the plan and the printing read.
constexpr int SEPARATOR_WORDS = LINE_CAPACITY / 64;
struct code_map {
  int words;
  int count[PLAIN_CODES];
  uint64_t bits[SEPARATOR_WORDS][PLAIN_CODES];
};

// Where the tabs of a line being justified stand (see justify.cpp).
struct tab_map {
  int tab_count = 0;
  int column_before_tab[LINE_CAPACITY];  // current column of the byte before
  int first_tab_behind[LINE_CAPACITY];   // per separator: a tab index, or -1
  int tab_positions[LINE_CAPACITY];
  uint8_t held[LINE_CAPACITY];  // per separator, before the passes widen its code
};

// The layout's state, one set for the whole run: nothing of it is reset
// between streams, so the justification direction carries over.
struct layout {
  explicit layout(layout_options opts) : options(opts) {}
  layout(const layout&) = delete;
  layout& operator=(const layout&) = delete;

  layout_options options;
  output_buffer out;

  char line_buf[LINE_CAPACITY + LINE_SLACK];
  int line_len = 0;
  // Display width of the open line. It saturates where it can grow
  // without bound: at a tab, and when the line is written out as it grows.
  // Plain text adds its bytes untested: the line holds at most
  // LINE_CAPACITY of them between two of those points, so the width never
  // passes WIDE_LINE + LINE_CAPACITY, and the common path pays no test a
  // token.
  int line_col = 0;
  int separators[LINE_CAPACITY];
  int16_t separator_codes[LINE_CAPACITY] = {};  // all read when few are used: see filler.cpp
  int separator_count = 0;
  // Where the first and the latest tab of the open line stand. Only
  // comments and string literals hold tabs, so the common path never looks
  // for them: a line without tabs measures one column a byte, and a break
  // needs no measuring then.
  int first_tab = LINE_CAPACITY;
  int last_tab = -1;
  bool streamed = false;  // the line's first bytes have been written out

  // Direction for the next broken line: false left to right, true right to
  // left. It flips with every broken line.
  bool pad_from_right = false;

  tab_map tabs;  // working space of the justification of lines with tabs
  code_map codes_by_value;  // and of lines without
  plan_memo plans;  // the plans of short lines without tabs

  // The source map of the output, when one is asked for: the origins of
  // the open line's tokens, turned into segments as each line is printed.
  output_map* map = nullptr;
};

// What the formatting pass hands over: one separator, a code from 0 to
// SP_REQUIRED; token text, in which a newline byte prints the open line; and
// token text that holds no tab and no newline.
void emit_separator(layout& lay, int16_t code);
void emit_text(layout& lay, const char* text, int len);
// Two more for text with bytes behind it that may be read, as the
// scanner's input window has behind its tokens. emit_padded_text takes any
// text, as emit_text does, and may read up to TEXT_PIECE bytes from its
// start, or up to 15 behind its end when it is longer. emit_plain_text
// takes text that holds no tab and no newline, and may read up to 15 bytes
// behind its end, and 16 at least.
void emit_padded_text(layout& lay, const char* text, int len);
void emit_plain_text(layout& lay, const char* text, int len);

// The open line's counts as a value, for a run of plain tokens: held in
// registers while the run lasts, since the bytes the run stores could be
// any of them, as far as the compiler knows, were they read from the layout
// each time. The width is kept as the room it leaves: plain text widens
// the line by as many columns as it has bytes, and so does a separator,
// whose blank is a byte when it prints one; only a tab changes how the two
// differ, and the line is too wide when its bytes outnumber the room.
struct line_counts {
  std::ptrdiff_t len;    // line_len
  int room;              // right_limit - (line_col - line_len)
  std::ptrdiff_t count;  // separator_count
};
inline line_counts counts_of(const layout& lay) {
  return {lay.line_len, lay.options.right_limit - (lay.line_col - lay.line_len),
          lay.separator_count};
}
inline void set_counts(layout& lay, line_counts counts) {
  lay.line_len = static_cast<int>(counts.len);
  lay.line_col = static_cast<int>(counts.len) + (lay.options.right_limit - counts.room);
  lay.separator_count = static_cast<int>(counts.count);
}

// Whether a separator of `code` (none when it is negative) and plain text
// of up to TOKEN_COPY bytes go into the open line by stores alone, as
// put_plainly puts them, into a line that holds text already: it has room
// for them, and is not too wide for another separator (a line that is not
// too wide always has room: it holds at most two bytes a column). When not,
// emit_separator and emit_plain_text do it, as they do for any token.
__attribute__((always_inline)) inline bool fits_plainly(line_counts line, int code) {
  return line.len <= (code >= 0 ? line.room : LINE_CAPACITY - TOKEN_COPY - 1);
}

// What emit_separator and emit_plain_text do when fits_plainly holds, for
// text of at most TOKEN_COPY bytes, which may all be read, and a separator
// of `code` that prints `blanks` blanks (held_blanks of the code, 0 when
// none stands). Codes follow no pattern a processor could predict: the
// separator and its blank are stored either way, and counted only when
// they stand.
__attribute__((always_inline)) inline void put_plainly(layout& lay, line_counts& line, int code,
                                                      int blanks, const char* text, int n) {
  lay.line_buf[line.len] = ' ';
  lay.separators[line.count] = static_cast<int>(line.len);
  lay.separator_codes[line.count] = static_cast<int16_t>(code);
  line.count += code >= 0;
  line.len += blanks;
  std::memcpy(lay.line_buf + line.len, text, TOKEN_COPY);
  line.len += n;
}

// With a map: the next token, of len bytes, began at this input line and
// column. Called right before the token's text is handed over.
void note_origin(layout& lay, int len, uint32_t line, uint32_t column);
// The same with its near fields (source_map.h) made already, by a caller
// that keeps the notes they are made against: the walk over plain tokens.
void note_made_origin(layout& lay, int len, uint32_t line, uint32_t column, uint32_t near);
// Both at once for plain text, as emit_plain_text takes it.
void emit_noted_plain_text(layout& lay, const char* text, int len, uint32_t line,
                           uint32_t column);
// And a byte inside it, `offset` bytes from its start, began a piece of it
// that came from there (line 0: from nowhere). Offsets ascend.
void note_origin_within(layout& lay, int offset, uint32_t line, uint32_t column);

// Finishes the open line: breaks it if it is too wide, then prints what is
// left unjustified. An empty line prints nothing.
void end_line(layout& lay);

// Drops the open line unprinted, after malformed input. Should its first
// bytes have been written out already, they are ended with a newline, so
// that the output holds whole lines only.
void abandon_line(layout& lay);

// Puts the layout back into the state of a new one, its output going to
// fd: no open line, nothing buffered, the next broken line justified from
// the left. For a run that writes each input to a file of its own.
void restart_layout(layout& lay, int fd);

// Widths saturate at WIDE_LINE columns. A line that wide is too wide for
// any right limit and prints as a line without bounds would, so its exact
// width is never needed: only that it is too wide. Saturating keeps every
// count of columns inside int however many tabs or glued tokens a line
// holds, and taking a few thousand columns off a saturated width (a
// separator's blanks, a line's bytes) still leaves it far too wide.
constexpr int WIDE_LINE = 1 << 30;

// The width after a tab at `width`: the next multiple of tab_stop. A width
// that plain text has carried past WIDE_LINE (see line_col) saturates too.
inline int width_after_tab(int width, int tab_stop) {
  return width < WIDE_LINE - tab_stop ? (width / tab_stop + 1) * tab_stop : WIDE_LINE;
}

// The width rule: the display width of a line, saturated. A tab moves to
// the next multiple of tab_stop; any other text byte is one column; a
// separator is code / 10 columns.
int measure(const line_view& line, int tab_stop);

// Justification widens the separators of a broken line one blank at a time,
// in the order of preference their codes encode, until the line is `target`
// wide or no separator can take another blank. It has two forms: one worked
// out from how many separators hold each code, for lines in which no blank
// can move a tab, and the passes themselves, for lines in which one can.

// The justification of a line with no tab behind its first separator and
// with separator codes all below PLAIN_CODES (as the open line's are, before
// justification), applied as the line is printed. Walking from the left, a
// separator of code c prints blanks[c] blanks; the separators with
// in_last_pass[c] set are numbered from 0 as they are met, and those
// numbered from first_reached on, `reached` of them, print one more.
struct plain_justification {
  int blanks[PLAIN_CODES];
  int in_last_pass[PLAIN_CODES];
  int first_reached;
  int reached;
  // As sets of codes, bit c for code c: those whose blanks differ from
  // what they hold (held_blanks) before the last pass, and those in it.
  unsigned cut_codes;
  unsigned admitted_codes;
};

// Maps `count` separators (one at least) of the codes.
void map_codes(const int16_t* codes, int count, code_map& map);

// Works out that justification for a line of separators (one at least),
// code_count[c] of them of code c, that is `width` wide, narrower than the
// target; `width` becomes the justified width. Returns the number of
// passes the rule runs.
int plan_plain_justification(const int* code_count, int& width, int target, bool from_right,
                             plain_justification& plan);

// The blank the last pass gives the next separator from the left, 1 or 0,
// when it admits the separator (`admitted` 1) and the separator is one of
// the `reached` from first_reached on; `met` counts the separators of the
// last pass met so far. Free of branches: the codes follow no pattern a
// processor could predict.
inline int blank_of_last_pass(int admitted, int first_reached, int reached, int& met) {
  int last = admitted & (static_cast<unsigned>(met - first_reached) <
                         static_cast<unsigned>(reached));
  met += admitted;
  return last;
}
// The blanks the next separator from the left prints.
inline int justified_blanks(const plain_justification& plan, int code, int& met) {
  return plan.blanks[code] +
         blank_of_last_pass(plan.in_last_pass[code], plan.first_reached, plan.reached, met);
}

// A short line's plan, remembered in `slot` under its key (see
// plan_memo.h) for a line `target` wide once justified: worked out and put
// there. False, the slot as it was, for a plan the slot cannot hold.
bool remember_plan(remembered_plan& slot, uint64_t key, int target);
// Empties the memo, for plans that reach `target`.
void forget_plans(plan_memo& memo, int target);

// The separators of a line justified by the plan that cut its bytes, 64 to
// a word as in the map: every one that may print other than the blanks it
// holds (held_blanks), those of the last pass included, whose blanks
// justified_blanks tells as they are met from the left. Writes map.words
// words.
void plan_cuts(const plain_justification& plan, const code_map& map, uint64_t* cuts);

// The passes, for a line with tabs: the line's codes are widened in place;
// `width` is the line's width, and becomes its new one. Returns the number
// of passes.
int justify_passes(const line_view& line, int& width, int target, int tab_stop,
                   bool from_right, tab_map& tabs);

}  // namespace pakto
