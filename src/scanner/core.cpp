// next_token: white space, line counting, blank lines, and the dispatch on
// the first character of a token.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "driver/settings.h"
#include "scanner/scan.h"
#include "scanner/scanner.h"

namespace pakto {

const char* token_text = "";
int token_len = 0;
int16_t comment_state = NO_COMMENT;
int16_t newline_seen = 1;
uint32_t line_no = 1;

namespace {

const char END_OF_INPUT_TEXT[] = "EOF";

void set_token(byte_ptr start, byte_ptr end) {
  token_text = reinterpret_cast<const char*>(start);
  token_len = static_cast<int>(end - start);
  in_pos = end;
}

// Skips white space from p on, reading on through the end of the window.
// Returns true when a newline gave a blank-line token.
bool skip_white_space_from(byte_ptr p) {
  for (;;) {
    unsigned char c = *p;
    if (c == '\n') {
      ++line_no;
      if (blank_lines && newline_seen) {
        set_token(p, p + 1);
        return true;
      }
      newline_seen = 1;
      p = skip_blanks_and_tabs(p + 1);  // the indentation of the next line
    } else if (has_class(c, CC_BLANK)) {
      p = skip_blanks_and_tabs(p + 1);
    } else if (c == 0 && p == in_end && !at_stream_end()) {
      in_pos = p;
      fill_window();
      p = in_pos;
    } else {
      break;
    }
  }
  in_pos = p;
  return false;
}

// Skips the white space before a token. No white space, or a single blank,
// is the most common case by far, and is taken in two tests. They are
// branches on purpose: the processor guesses them well and scans on while
// the bytes are still being loaded.
bool skip_white_space() {
  byte_ptr p = in_pos;
  if (*p == ' ') ++p;
  if (!has_class(*p, CC_SPACE_OR_NUL)) {
    in_pos = p;
    return false;
  }
  return skip_white_space_from(p);
}

// A symbol of one character, or of two when `second` follows it.
byte_ptr maybe_pair(byte_ptr start, char second) {
  return start + 1 + (start[1] == second);
}

// "#" in Pascal mode begins a character code when a digit or "$" follows.
byte_ptr scan_hash(byte_ptr start, token_kind& kind) {
  if (modula_mode || !(is_digit(start[1]) || start[1] == '$')) return start + 1;
  kind = TOK_NUMBER;
  return scan_char_code(start);
}

byte_ptr scan_less(byte_ptr start) {
  char next = static_cast<char>(start[1]);
  return start + 1 + (next == '=' || (next == '>' && !modula_mode));
}

// The token that begins at start: its kind, and the position behind it.
byte_ptr dispatch(byte_ptr start, token_kind& kind) {
  unsigned char c = *start;
  if (has_class(c, CC_WORD_START)) {
    kind = TOK_WORD;
    return scan_word(start);
  }
  if (is_digit(c)) {
    kind = TOK_NUMBER;
    return scan_number(start);
  }
  kind = TOK_SYMBOL;
  switch (c) {
    case '$':
      if (modula_mode) break;
      kind = TOK_NUMBER;
      return scan_dollar_hex(start);
    case '"':
      if (!modula_mode) break;
      [[fallthrough]];
    case '\'':
      kind = TOK_STRING;
      return scan_string(start);
    case '{':
      if (modula_mode) break;
      comment_state = BRACE_COMMENT;
      return scan_comment(start, start + 1, &kind);
    case '(':
      if (start[1] != '*') {
        kind = TOK_LPAREN;
        break;
      }
      comment_state = PAREN_COMMENT;
      return scan_comment(start, start + 2, &kind);
    case '#':
      return scan_hash(start, kind);
    case ':':
    case '>':
      return maybe_pair(start, '=');
    case '.':
      return maybe_pair(start, '.');
    case '<':
      return scan_less(start);
    case ';':
    case ',':
      kind = TOK_DELIMITER;
      break;
    case ')':
      kind = TOK_RPAREN;
      break;
  }
  return start + 1;
}

}  // namespace

void begin_stream() {
  line_no = 1;
  comment_state = NO_COMMENT;
  newline_seen = 1;  // the first token of a stream begins a line
}

token_kind next_token() {
  token_kind kind;
  if (comment_state != NO_COMMENT) {
    top_up_window();
    byte_ptr end = scan_comment(in_pos, in_pos, &kind);
    set_token(in_pos, end);
    return kind;
  }
  if (skip_white_space()) return TOK_BLANK_LINE;
  top_up_window();
  byte_ptr start = in_pos;
  if (start == in_end) {
    token_text = END_OF_INPUT_TEXT;
    token_len = 3;
    return TOK_EOF;
  }
  set_token(start, dispatch(start, kind));
  return kind;
}

byte_ptr scan_word(byte_ptr start) {
  byte_ptr end = skip_word_bytes(start + 1);
  if (end - start > MAX_TOKEN_LEN) fatal("string too long");
  return end;
}

void fatal(const char* format, ...) {
  char message[2 * MAX_TOKEN_LEN + 64];
  int len = std::snprintf(message, sizeof message, "pakto: ");
  va_list args;
  va_start(args, format);
  len += std::vsnprintf(message + len, sizeof message - len, format, args);
  va_end(args);
  if (len < static_cast<int>(sizeof message))
    len += std::snprintf(message + len, sizeof message - len, " at #%lu\n",
                         static_cast<unsigned long>(line_no));
  if (len > static_cast<int>(sizeof message) - 1)
    len = static_cast<int>(sizeof message) - 1;
  std::fwrite(message, 1, len, stderr);
#ifdef PAKTO_FUZZING
  throw fatal_stop{};  // the fuzz driver goes on with the next input
#else
  std::exit(1);
#endif
}

}  // namespace pakto
