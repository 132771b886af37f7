// Prints the token sequence of a source file, one token a line, as the
// program's own scanner sees it: the pieces of each comment joined into one
// token, each line of an assembler block a token of its own, blank-line
// tokens left out. Two texts with the same output are the same program to
// a compiler.
//
// Comment text, and the text of a line of an assembler block, is shown with
// the blanks at the end of each of its lines removed: that is the one thing
// the layout may change in them (a line that is broken loses its trailing
// blanks, which only a comment can hold there). A line of an assembler
// block, and a line comment, is shown without its newline. What follows the
// program's final "end." is shown as one token of its bytes but white
// space.
//
// With -s, comments other than compiler directives ({$ and (*$) are left
// out, as pakto -s leaves them out.
//
// usage: pakto_tokens [-m] [-s] FILE
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <memory>

#include "scanner/scanner.h"

namespace {

using namespace pakto;

std::string without_trailing_blanks(const std::string& text) {
  std::string out, line;
  auto finish_line = [&] {
    while (!line.empty() && std::strchr(" \t\v\f", line.back())) line.pop_back();
    out += line;
    line.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      finish_line();
      out += '\n';
    } else {
      line += c;
    }
  }
  finish_line();
  return out;
}

// A compiler directive, the one comment that -s keeps.
bool is_directive(const std::string& comment) {
  return comment.compare(0, 2, "{$") == 0 || comment.compare(0, 3, "(*$") == 0;
}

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

// Comments, whole, and blank lines are shown apart; every other kind by its
// name.
const char* kind_label(token_kind kind) { return TOKEN_KIND_NAMES[kind]; }

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  scanner_options options;
  bool strip = false;
  for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] != '\0'; ++arg) {
    if (std::strcmp(argv[arg], "-m") == 0)
      options.modula_mode = true;
    else if (std::strcmp(argv[arg], "-s") == 0)
      strip = true;
    else
      break;
  }
  if (arg + 1 != argc) {
    std::fprintf(stderr, "usage: pakto_tokens [-m] [-s] FILE\n");
    return 2;
  }
  int fd = ::open(argv[arg], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[arg]);
    return 2;
  }
  auto scan = std::make_unique<scanner>(options);
  open_input(scan->input, fd);
  begin_stream(*scan);
  std::string comment;
  std::string notes;
  bool in_notes = false;
  bool in_comment = false;  // in the notes: the last piece ran to its line end
  bool keeping_comment = true;
  token_kind kind;
  while ((kind = next_token(*scan)) != TOK_EOF && kind != TOK_ERROR) {
    std::string text(scan->text, static_cast<std::size_t>(scan->len));
    if (in_notes) {
      // No compiler reads past the program's final "end.": of the notes
      // behind it only their bytes count, and the layout keeps every one
      // but white space (and, under -s, but the comments).
      if (is_comment_piece(kind)) {
        if (!in_comment) keeping_comment = !strip || is_directive(text);
        in_comment = is_open_piece(kind);
        if (!keeping_comment) continue;
      }
      for (char c : text)
        if (!std::strchr(" \t\n\v\f\r", c)) notes += c;
    } else if (is_comment_piece(kind) && comment.empty() && text.rfind("//", 0) == 0) {
      // A line comment is whole: it ends at its newline, or at the end of
      // the input, where the compacted text has a newline.
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (!strip) print_token("COMMENT", without_trailing_blanks(text));
    } else if (is_comment_piece(kind)) {
      comment += text;
      if (!is_open_piece(kind)) {
        if (!strip || is_directive(comment)) print_token("COMMENT", without_trailing_blanks(comment));
        comment.clear();
      }
    } else if (is_asm_piece(kind)) {
      // A line of the block ends at its newline or, before its closing
      // "end", where the layout may break the line: either way it is the
      // same instruction line.
      if (!text.empty() && text.back() == '\n') text.pop_back();
      print_token("ASM", without_trailing_blanks(text));
    } else if (kind != TOK_BLANK_LINE) {
      print_token(kind_label(kind), text);
      in_notes = kind == TOK_FINAL_DOT;
    }
  }
  if (in_notes) print_token("NOTES", notes);
  ::close(fd);
  if (kind == TOK_ERROR) {
    std::fputs(diagnostic_text(scan->error).c_str(), stderr);
    return 1;
  }
  return input_failed(*scan) ? 1 : 0;
}
