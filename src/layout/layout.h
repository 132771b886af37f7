// The layout: holds the output line being built, breaks it at the right
// limit, justifies broken lines and prints them to standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pakto {

// Spacing codes, one stored with every byte of the open line. A negative
// code marks a byte of token text. A code of 0 or more marks a separator: a
// possible break point that prints as code / 10 blanks; justification adds
// 10 for every blank it hands out.
constexpr int16_t SP_TEXT = -1;
constexpr int16_t SP_END = 0;
constexpr int16_t SP_TIGHT = 1;
constexpr int16_t SP_PAREN = 4;
constexpr int16_t SP_NORMAL = 8;
constexpr int16_t SP_PREFERRED = 9;
constexpr int16_t SP_REQUIRED = 10;

// Positions the open line holds. A token that would not fit ends the line
// first, so no token is ever split.
constexpr int LINE_CAPACITY = 4096;

// Appends len bytes of text, all with the given code, to the open line.
// Separators come as one blank with a code of 0 or more; token text comes
// with SP_TEXT, and a newline byte in it prints the open line.
void emit(const char* text, int len, int16_t code);
// The same, for callers that know what they hand over: one separator;
// token text; token text that holds no tab and no newline.
void emit_separator(int16_t code);
void emit_text(const char* text, int len);
// emit_plain_text may read up to 16 bytes from text whatever its length,
// as the scanner's input window allows for its tokens.
void emit_plain_text(const char* text, int len);

// Finishes the open line: breaks it if it is too wide, then prints what is
// left unjustified. An empty line prints nothing.
void end_line();

// Direction for the next broken line: 0 left to right, 1 right to left. It
// flips with every broken line and is never reset between streams.
extern int16_t pad_from_right;

// Puts the open line and the direction back to their state at start-up.
void reset_layout();

// The width rule: the display width of n positions of a line. A tab moves to
// the next multiple of tab_stop; any other text byte is one column; a
// separator is code / 10 columns. The separators are listed: their positions
// in ascending order, and the code of each.
int measure(const char* bytes, int n, const int* separators,
            const int16_t* codes, int count);

// Widens separators of a broken line in place, one blank at a time in the
// order of preference their codes encode, until the line is `target` wide
// or no separator can take another blank. Returns the number of passes.
int justify(const char* line, int16_t* codes, int len, int target,
            int direction);
// The same for a line whose separators are listed: their positions in
// ascending order, and the code of each, widened in place. `width` is the
// line's width, and becomes its new one.
int justify_separators(const char* line, int len, const int* separators,
                       int16_t* codes, int count, int& width, int target,
                       int direction);
// The same for a caller that knows whether a tab stands behind the line's
// first separator. Only such a tab can move when a blank is added, so a
// line whose tabs all stand before that separator may pass false.
int justify_separators_known_tabs(const char* line, int len,
                                  const int* separators, int16_t* codes,
                                  int count, bool has_tabs, int& width,
                                  int target, int direction);

// The justification of a broken line with no tab behind its first
// separator and with separator codes all below PLAIN_CODES, worked out
// from how many separators hold each code, so that it can be applied as
// the line is printed. Walking from the
// left, a separator of code c prints blanks[c] blanks; the separators with
// in_last_pass[c] set are numbered from 0 as they are met, and those
// numbered from first_reached on, `reached` of them, print one more.
constexpr int PLAIN_CODES = 11;
struct plain_justification {
  int blanks[PLAIN_CODES];
  int in_last_pass[PLAIN_CODES];
  int first_reached;
  int reached;
};

// Works out the justification justify_separators would give such a line,
// holding one separator at least and narrower than the target; `width`
// becomes the justified width. Returns the number of passes, or -1,
// changing nothing, when a code is PLAIN_CODES or more.
int plan_plain_justification(const int16_t* codes, int count, int& width,
                             int target, int direction,
                             plain_justification& plan);

// The blanks the next separator from the left prints; `met` counts the
// separators of the last pass met so far. Free of branches: the codes
// follow no pattern a processor could predict.
inline int justified_blanks(const plain_justification& plan, int code,
                            int& met) {
  int admitted = plan.in_last_pass[code];
  int last = admitted & (static_cast<unsigned>(met - plan.first_reached) <
                         static_cast<unsigned>(plan.reached));
  met += admitted;
  return plan.blanks[code] + last;
}

// Standard output, through one block buffer. A failed write is remembered,
// not reported: flush_output tells whether everything written so far has
// reached the file.
void write_blanks(int n);
void write_newline();

void write_output(const char* bytes, std::size_t n);
// Room for at least n bytes at the end of the output block, which stays
// valid until the next write; commit_output then takes n of them.
char* reserve_output(std::size_t n);
void commit_output(std::size_t n);
bool flush_output();
// Sends output into a string instead of standard output (tests only);
// capture_output(nullptr) goes back to standard output.
void capture_output(std::string* sink);

}  // namespace pakto
