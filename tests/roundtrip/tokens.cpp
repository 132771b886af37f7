// Prints the token sequence of a source file, one token a line, as the
// program's own scanner sees it: the pieces of each comment joined into one
// token, blank-line tokens left out. Two texts with the same output are the
// same program to a compiler.
//
// Comment text is shown with the blanks at the end of each of its lines and
// its empty lines removed: those are the two things the layout may change
// inside a comment (a comment line that is broken loses its trailing blanks,
// and a comment line wider than the right limit is followed by an empty
// line).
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

std::string normalise_comment(const std::string& text) {
  std::string out, line;
  auto finish_line = [&] {
    while (!line.empty() && std::strchr(" \t\v\f", line.back())) line.pop_back();
    if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
    line.clear();
  };
  for (char c : text) {
    if (c == '\n')
      finish_line();
    else
      line += c;
  }
  finish_line();
  return out;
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
  token_kind kind;
  while ((kind = next_token(*scan)) != TOK_EOF && kind != TOK_ERROR) {
    std::string text(scan->text, static_cast<std::size_t>(scan->len));
    if (is_comment_piece(kind)) {
      comment += text;
      if (!is_open_piece(kind)) {
        bool directive = comment.compare(0, 2, "{$") == 0 || comment.compare(0, 3, "(*$") == 0;
        if (!strip || directive) print_token("COMMENT", normalise_comment(comment));
        comment.clear();
      }
    } else if (kind != TOK_BLANK_LINE) {
      print_token(kind_label(kind), text);
    }
  }
  ::close(fd);
  if (kind == TOK_ERROR) {
    std::fputs(diagnostic_text(scan->error).c_str(), stderr);
    return 1;
  }
  return input_failed(*scan) ? 1 : 0;
}
