// Prints the token sequence of a source file, one token a line, as the
// program's own scanner sees it: the pieces of each comment joined into one
// token, each line of an assembler block a token of its own, blank-line
// tokens left out. Two texts with the same output are the same program to
// a compiler.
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
// block as the scanner squeezes it, from either text alike (the blanks a
// comment or a quoted run of it holds at the line end included).
//
// With -s, the comments that pakto -s drops are left out. The rules are
// decided here from each whole comment's own bytes, not by the program's
// code: a comment stays when it is
// - a compiler directive: it begins with "{$" or "(*$";
// - a legal notice: its text holds "copyright", "licence" or "license" in
//   any letter case, or its opener is followed by "!" ("{!", "(*!", "//!");
// - a comment whose end is in doubt: while comments are read flat (the
//   scanner reads them nested after "{$mode objfpc}" or "{$mode fpc}", or
//   with --nested), a brace comment that holds a "{" after its opener, or a
//   paren comment that holds a "(*" after its own, which opens a nested
//   comment in Free Pascal's own modes; or a brace comment that holds a "}" that did not
//   close it, the trail byte of a two-byte Shift-JIS character to the
//   scanner, where a reader that knows no Shift-JIS ends the comment. Such
//   a "}" stands before the comment's last byte, or it is the last byte of
//   a comment that the end of the input ended (in the notes after the
//   final "end."), which is told by the rule the manual gives: a "}" right
//   after a lead byte closes nothing unless the comment line before it is
//   well-formed UTF-8;
// - longer than 65536 bytes, all its lines together.
// Every other comment goes. Comments inside an assembler block are part
// of its lines and always stay.
//
// usage: pakto_tokens [-m] [-s] [--nested] FILE
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "scanner/scanner.h"

namespace {

using namespace pakto;

constexpr std::size_t LONGEST_DROPPED_COMMENT = 65536;

bool begins_with(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool holds_notice_word(const std::string& text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"copyright", "licence", "license"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

bool is_shift_jis_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Whether the bytes [from, to) of `text` are well-formed UTF-8: no stray
// continuation byte, no overlong form, no surrogate, nothing past U+10FFFF.
bool is_well_formed_utf8(const std::string& text, std::size_t from, std::size_t to) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = from; i < to;) {
    unsigned char c = byte(i);
    std::size_t length = 1;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after c
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else if (c >= 0x80) {
      return false;
    }
    if (to - i < length) return false;
    for (std::size_t k = 1; k < length; ++k, low = 0x80, high = 0xBF)
      if (byte(i + k) < low || byte(i + k) > high) return false;
    i += length;
  }
  return true;
}

// Whether the "}" at the end of the brace comment `text` closes it: on its
// line, the bytes before it are read as two-byte characters from the
// line's start, and a "}" that is the second byte of one closes only when
// the line before it is well-formed UTF-8.
bool last_brace_closes(const std::string& text) {
  std::size_t line = text.rfind('\n');
  line = line == std::string::npos ? 0 : line + 1;
  const std::size_t brace = text.size() - 1;
  bool trail = false;  // the next byte is the second of a two-byte character
  for (std::size_t i = line; i < brace; ++i)
    trail = !trail && is_shift_jis_lead(static_cast<unsigned char>(text[i]));
  return !trail || is_well_formed_utf8(text, line, brace);
}

// The "}" that closes the brace comment `text` when braces nest, each "{"
// opening a level: the first that brings the count to none.
std::size_t outermost_closer(const std::string& text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i;
  }
  return std::string::npos;
}

// Whether the comment `text` holds an opener of its own kind while comments
// are read flat (`flat`), or, a brace comment, a "}" that did not close it;
// `at_input_end`: the input ends right behind it.
bool end_in_doubt(const std::string& text, bool at_input_end, bool flat) {
  // An opener inside opens a nested comment in Free Pascal's own modes.
  if (flat && begins_with(text, "(*") && text.find("(*", 2) != std::string::npos) return true;
  if (text[0] != '{') return false;
  if (flat && text.find('{', 1) != std::string::npos) return true;
  std::size_t brace = flat ? text.find('}') : outermost_closer(text);
  if (brace == std::string::npos) return false;
  if (brace < text.size() - 1) return true;
  return at_input_end && !last_brace_closes(text);
}

// Whether pakto -s keeps the whole comment `text`, every piece joined.
bool kept_when_stripping(const std::string& text, bool at_input_end, bool flat) {
  if (begins_with(text, "{$") || begins_with(text, "(*$")) return true;
  if (begins_with(text, "{!") || begins_with(text, "(*!") || begins_with(text, "//!"))
    return true;
  if (holds_notice_word(text)) return true;
  if (end_in_doubt(text, at_input_end, flat)) return true;
  return text.size() > LONGEST_DROPPED_COMMENT;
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

std::string without_newline(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The tokens of a text, printed as they come; the notes behind the final
// "end." are gathered and printed at the end.
struct reader {
  bool strip = false;
  bool in_notes = false;
  std::string comment;  // the pieces of the comment being read
  bool comment_closed = false;  // its last piece has come
  bool comment_flat = true;  // it was read while comments did not nest
  std::string notes;

  void whole_comment(const std::string& text, bool at_input_end, bool flat) {
    if (strip && !kept_when_stripping(text, at_input_end, flat)) return;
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

  // `nested`: the scanner reads comments nested as it reads this
  // token.
  void token(token_kind kind, std::string text, bool nested) {
    // A comment is decided when the token after it comes, or the end of
    // the input.
    if (comment_closed) finish_comment(false);
    if (is_comment_piece(kind) && comment.empty() && begins_with(text, "//")) {
      // A line comment is whole by itself: it ends at its newline, or at
      // the end of the input, where the compacted text has a newline.
      whole_comment(without_newline(text), false, true);
    } else if (is_comment_piece(kind)) {
      if (comment.empty()) comment_flat = !nested;
      comment += text;
      comment_closed = !is_open_piece(kind);
    } else if (in_notes) {
      add_to_notes(text);
    } else if (is_asm_piece(kind)) {
      // A line of the block ends at its newline or, before its closing
      // "end", where the layout may break the line: either way it is the
      // same instruction line.
      print_token("ASM", without_newline(text));
    } else if (kind != TOK_BLANK_LINE) {
      print_token(TOKEN_KIND_NAMES[kind], text);
      in_notes = kind == TOK_FINAL_DOT;
    }
  }

  // A comment open at the end of the input (in the notes) ends there.
  void finish_comment(bool at_input_end) {
    if (comment.empty()) return;
    whole_comment(comment, at_input_end, comment_flat);
    comment.clear();
    comment_closed = false;
  }

  void finish() {
    finish_comment(true);
    if (in_notes) print_token("NOTES", notes);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  scanner_options options;
  reader read;
  for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] != '\0'; ++arg) {
    if (std::strcmp(argv[arg], "-m") == 0)
      options.modula_mode = true;
    else if (std::strcmp(argv[arg], "-s") == 0)
      read.strip = true;
    else if (std::strcmp(argv[arg], "--nested") == 0)
      options.nested_comments = true;
    else
      break;
  }
  if (arg + 1 != argc) {
    std::fprintf(stderr, "usage: pakto_tokens [-m] [-s] [--nested] FILE\n");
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
  token_kind kind;
  while ((kind = next_token(*scan)) != TOK_EOF && kind != TOK_ERROR)
    read.token(kind, std::string(scan->text, static_cast<std::size_t>(scan->len)),
               scan->nested_comments);
  ::close(fd);
  if (kind == TOK_ERROR) {
    std::fputs(diagnostic_text(scan->error).c_str(), stderr);
    return 1;
  }
  read.finish();
  return input_failed(*scan) ? 1 : 0;
}
