// The stream mechanics of next_token: white space, line counting and blank
// lines, the mode the last token left (comments, assembler blocks, the word
// "end"), and the end of the input; the token a first byte begins is
// dispatch's (symbols.cpp).
#include "scanner/lexicon.h"
#include "scanner/scan.h"

namespace pakto {

namespace {

const char END_OF_INPUT_TEXT[] = "EOF";

}  // namespace

// Skips white space from p on, reading on through the end of the window.
// Returns true when a newline gave a blank-line token.
bool skip_white_space_from(scanner& s, byte_ptr p) {
  input_window& in = s.input;
  for (;;) {
    unsigned char c = *p;
    if (c == '\n') {
      ++s.line_no;
      if (s.options.blank_lines && s.newline_seen) {
        set_token(s, p, p + 1);
        return true;
      }
      s.newline_seen = true;
      p = skip_blanks_and_tabs(p + 1);  // the indentation of the next line
    } else if (has_class(c, CC_BLANK)) {
      p = skip_blanks_and_tabs(p + 1);
    } else if (c == 0 && p == in.end && !at_stream_end(in)) {
      in.pos = p;
      fill_window(in);
      p = in.pos;
    } else {
      break;
    }
  }
  in.pos = p;
  return false;
}

token_kind end_of_input(scanner& s) {
  s.text = END_OF_INPUT_TEXT;
  s.len = 3;
  s.input.pos = s.input.end;
  s.mode.close_comment();
  s.mode.set(scan_mode::ASM_BLOCK, false);
  return TOK_EOF;
}

namespace {

// A scan that found no token: malformed input, or the stream cut short by
// a failed read, which ends it as its end would.
token_kind ended_or_malformed(scanner& s) {
  return s.error.what == diagnostic::none ? end_of_input(s) : TOK_ERROR;
}

// A token of plain code: the white space before it, then the token its
// first byte begins.
token_kind scan_code(scanner& s) {
  if (skip_white_space(s)) return TOK_BLANK_LINE;
  top_up_window(s.input);
  byte_ptr start = s.input.pos;
  if (start == s.input.end) return end_of_input(s);
  token_kind kind;
  byte_ptr end = dispatch(s, start, kind);
  if (end == nullptr) return ended_or_malformed(s);
  set_token(s, start, end);
  return kind;
}

// The next piece of the comment left open at the end of the last line.
token_kind continue_comment(scanner& s) {
  top_up_window(s.input);
  byte_ptr start = s.input.pos;
  if (start == s.input.end && s.mode.has(scan_mode::NOTES)) {
    s.mode.close_comment();  // it ends with the notes it stands in
    return end_of_input(s);
  }
  token_kind kind;
  byte_ptr end = scan_comment(s, start, start, kind);
  if (end == nullptr) return ended_or_malformed(s);
  set_token(s, start, end);
  return kind;
}

// The token after the word "end": white space first, which may be a blank
// line. The word is remembered only while a comment or the "." follows.
// Returns TOK_NONE when the plain path is to scan the token.
token_kind prepare_after_end(scanner& s) {
  if (skip_white_space(s)) return TOK_BLANK_LINE;
  top_up_window(s.input);
  if (s.input.pos == s.input.end || !may_follow_end(s.input.pos))
    s.mode.set(scan_mode::AFTER_END, false);
  return TOK_NONE;
}

// The next token when the last one left more than plain code behind it, or
// TOK_NONE when the plain path is to scan it after all. Kept out of line:
// plain code never comes here.
__attribute__((noinline)) token_kind scan_beyond_code(scanner& s) {
  if (s.mode.has(scan_mode::LINE_ENDED)) {
    // The last token took its line's newline: this one begins a line.
    s.newline_seen = true;
    s.mode.set(scan_mode::LINE_ENDED, false);
  }
  token_kind kind = TOK_NONE;
  if (s.mode.has(scan_mode::ASM_BLOCK))
    kind = scan_in_asm_block(s);
  else if (s.mode.in_comment())
    kind = continue_comment(s);
  else if (s.mode.has(scan_mode::AFTER_END))
    kind = prepare_after_end(s);
  return kind;
}

// The next token, with newline_seen telling whether a newline came since
// the last one.
token_kind scan_token(scanner& s) {
  if (s.mode.beyond_code()) {
    token_kind kind = scan_beyond_code(s);
    if (kind != TOK_NONE) return kind;
  }
  return scan_code(s);
}

}  // namespace

void begin_stream(scanner& s) {
  s.line_no = 1;
  s.comment_line = s.asm_line = 1;
  s.mode = {};  // plain code, no comment open
  s.newline_seen = true;  // the first token of a stream begins a line
  s.closer_in_doubt = false;
  s.nested_comments = s.options.nested_comments || s.options.modula_mode;
  s.error = {};
  byte_ptr p = s.input.pos;
  s.byte_order_mark = p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
  if (s.byte_order_mark) s.input.pos += 3;
}

bool first_token_reads_as_mark(scanner& s) {
  // In Modula-2 the byte 0xEF is a symbol of its own, which keeps the
  // bytes behind it apart.
  if (s.byte_order_mark || s.options.modula_mode) return false;
  input_window& in = s.input;
  byte_ptr p = in.pos;
  if (!s.options.blank_lines) {
    skip_white_space_from(s, p);
    p = in.pos;
  } else {
    // A newline in front of the token prints a blank line before it. Blanks
    // and tabs alone are taken as the token's scan would take them.
    for (;;) {
      p = skip_blanks_and_tabs(p);
      if (*p != 0 || p != in.end || at_stream_end(in)) break;
      in.pos = p;
      fill_window(in);
      p = in.pos;
    }
  }
  return p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

token_kind next_token(scanner& s) {
  token_kind kind = scan_token(s);
  // What the next token is told: whether a newline comes before it.
  s.newline_seen = false;
  return kind;
}

}  // namespace pakto
