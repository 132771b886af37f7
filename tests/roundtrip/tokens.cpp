// Prints the token sequence of a source file, one token a line, as the
// tests' own reader (tests/reference) reads it by the rules of README.md
// and pakto.1, not by the program's scanner: the pieces of each comment
// joined into one token, each line of an assembler block a token of its
// own, blank-line tokens left out. Two texts with the same output are the
// same program to a compiler.
//
// What the layout may change, and so what is not shown:
// - the white space between tokens, line breaks and blank lines;
// - the newline at the end of a "//" comment, and of a line of an assembler
//   block: the comment may end the input without one, where the compacted
//   text has one, and the last line of a block may stand before its
//   closing "end" on the same line, where the layout may break it;
// - what follows the program's final "end.", which no compiler reads: it is
//   shown as one token of its bytes but white space.
// Everything else is shown exactly: comment text byte for byte, all its
// lines with their leading and trailing blanks, and a line of an assembler
// block squeezed, from either text alike (the blanks a comment or a quoted
// run of it holds at the line end included).
//
// With -s, the comments that pakto -s drops are left out, as the tests'
// one reading of that rule decides (tests/reference/strip_rules.h) from
// each whole comment's own bytes. Comments inside an assembler block are
// part of its lines and always stay.
//
// usage: pakto_tokens [-m] [-s] FILE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "reference_reader.h"
#include "strip_rules.h"

namespace {

void print_token(const char* kind, const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c == '\n') shown += "\\n";
    else if (c == '\t') shown += "\\t";
    else if (c == '\\') shown += "\\\\";
    else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else shown += static_cast<char>(c);
  }
  std::printf("%s %s\n", kind, shown.c_str());
}

std::string without_newline(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The tokens of a text, printed as they come; the notes behind the final
// "end." are gathered and printed at the end.
struct printer {
  bool strip = false;
  bool in_notes = false;
  std::string comment;  // the pieces of the comment being read
  bool comment_nested = false;  // read with nesting on
  std::string notes;

  void whole_comment(const std::string& text, bool read_nested) {
    if (strip && !reference::strip_keeps(text, read_nested)) return;
    if (in_notes)
      add_to_notes(text);
    else
      print_token("COMMENT", text);
  }

  // No compiler reads past the program's final "end.": of the notes behind
  // it only their bytes count, and the layout keeps every one but white
  // space (and, under -s, but the comments it drops).
  void add_to_notes(const std::string& text) {
    for (char c : text)
      if (!std::strchr(" \t\n\v\f\r", c)) notes += c;
  }

  void token(const reference::token& t) {
    using reference::kind;
    if (t.line_comment) {
      // A line comment is whole by itself: it ends at its newline, or at
      // the end of the input, where the compacted text has a newline.
      whole_comment(without_newline(t.text), false);
    } else if (reference::is_comment(t.what)) {
      comment += t.text;
      comment_nested = t.read_nested;
      if (!reference::is_open_comment(t.what)) {
        whole_comment(comment, comment_nested);
        comment.clear();
      }
    } else if (in_notes) {
      add_to_notes(t.text);
    } else if (reference::is_asm(t.what)) {
      // A line of the block ends at its newline or, before its closing
      // "end", where the layout may break the line: either way it is the
      // same instruction line.
      print_token("ASM", without_newline(t.text));
    } else if (t.what != kind::blank_line) {
      print_token(reference::name_of(t.what), t.text);
      in_notes = t.what == kind::final_dot;
    }
  }

  // A comment open at the end of the input (in the notes) ends there.
  void finish() {
    if (!comment.empty()) whole_comment(comment, comment_nested);
    if (in_notes) print_token("NOTES", notes);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  reference::options options;
  printer print;
  for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] != '\0'; ++arg) {
    if (std::strcmp(argv[arg], "-m") == 0)
      options.modula = true;
    else if (std::strcmp(argv[arg], "-s") == 0)
      print.strip = true;
    else if (std::strcmp(argv[arg], "--nested") == 0)
      options.nested = true;
    else
      break;
  }
  if (arg + 1 != argc) {
    std::fprintf(stderr, "usage: pakto_tokens [-m] [-s] [--nested] FILE\n");
    return 2;
  }
  std::ifstream file(argv[arg], std::ios::binary);
  if (!file) {
    std::perror(argv[arg]);
    return 2;
  }
  const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    std::perror(argv[arg]);
    return 2;
  }
  const reference::reading read = reference::read_tokens(reference::as_read(source), options);
  for (const reference::token& t : read.tokens) print.token(t);
  if (read.malformed != reference::fault::none) {
    std::fputs(reference::located_message(read).c_str(), stderr);
    return 1;
  }
  print.finish();
  return 0;
}
