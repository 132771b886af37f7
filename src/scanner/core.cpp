// next_token: white space, line counting, blank lines, and the dispatch on
// the first character of a token.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "driver/settings.h"
#include "scanner/scan.h"
#include "scanner/scanner.h"

namespace pakto {

char token_text[TOKEN_CAPACITY];
int token_len = 0;
int lookahead = -1;
int16_t comment_state = NO_COMMENT;
int16_t newline_seen = 1;
uint32_t line_no = 1;

namespace {

// Skips white space. Returns true when a newline gave a blank-line token.
bool skip_white_space() {
  while (is_space(lookahead)) {
    if (lookahead == '\n') {
      ++line_no;
      if (blank_lines && newline_seen) {
        lookahead = read_char();
        save('\n');
        return true;
      }
      newline_seen = 1;
    } else {
      skip_while(CC_BLANK);  // indentation and runs of blanks, in one step
    }
    lookahead = read_char();
  }
  return false;
}

token_kind one_char(token_kind kind) {
  save_and_read();
  return kind;
}

// A symbol of one character, or of two when `second` follows it.
token_kind maybe_pair(int second) {
  save_and_read();
  if (lookahead == second) save_and_read();
  return TOK_SYMBOL;
}

// "#" in Pascal mode begins a character code when a digit or "$" follows.
token_kind scan_hash() {
  save_and_read();
  if (modula_mode) return TOK_SYMBOL;
  if (is_digit(lookahead)) {
    scan_digits();
    return TOK_NUMBER;
  }
  if (lookahead == '$') return scan_dollar_hex();
  return TOK_SYMBOL;
}

token_kind scan_paren() {
  save_and_read();
  if (lookahead != '*') return TOK_LPAREN;
  comment_state = PAREN_COMMENT;
  save_and_read();
  return scan_comment(2);
}

token_kind scan_less() {
  save_and_read();
  if (lookahead == '=' || (lookahead == '>' && !modula_mode)) save_and_read();
  return TOK_SYMBOL;
}

token_kind dispatch() {
  if (has_class(lookahead, CC_WORD_START)) return scan_word();
  if (is_digit(lookahead)) return scan_number();
  switch (lookahead) {
    case '$':
      if (!modula_mode) return scan_dollar_hex();
      break;
    case '\'':
      return scan_string();
    case '"':
      if (modula_mode) return scan_string();
      break;
    case '{':
      if (modula_mode) break;
      comment_state = BRACE_COMMENT;
      save_and_read();
      return scan_comment(0);
    case '#':
      return scan_hash();
    case '(':
      return scan_paren();
    case ':':
      return maybe_pair('=');
    case '.':
      return maybe_pair('.');
    case '<':
      return scan_less();
    case '>':
      return maybe_pair('=');
    case -1:
      save('E'), save('O'), save('F');
      return TOK_EOF;
    case ';':
    case ',':
      return one_char(TOK_DELIMITER);
    case ')':
      return one_char(TOK_RPAREN);
  }
  return one_char(TOK_SYMBOL);
}

token_kind scan_token() {
  if (comment_state != NO_COMMENT) return scan_comment(0);
  if (skip_white_space()) return TOK_BLANK_LINE;
  return dispatch();
}

}  // namespace

void begin_stream() {
  line_no = 1;
  comment_state = NO_COMMENT;
  newline_seen = 1;  // the first token of a stream begins a line
  lookahead = read_char();
}

token_kind next_token() {
  token_len = 0;
  token_kind kind = scan_token();
  token_text[token_len] = '\0';
  return kind;
}

token_kind scan_word() {
  do {
    if (token_len >= MAX_TOKEN_LEN) fatal("string too long");
    save(lookahead);
    take_word_bytes(MAX_TOKEN_LEN - token_len);
    lookahead = read_char();
  } while (has_class(lookahead, CC_WORD));
  return TOK_WORD;
}

void fatal(const char* format, ...) {
  char message[2 * TOKEN_CAPACITY + 64];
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
