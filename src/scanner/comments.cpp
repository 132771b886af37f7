// Comment pieces and string literals. Both copy their bytes unchanged and
// know two-byte Shift-JIS characters: the byte after a lead byte never closes
// a brace comment or a string literal.
#include "driver/settings.h"
#include "scanner/scan.h"
#include "scanner/scanner.h"

namespace pakto {

namespace {

// Tracks whether the next byte is the trail byte of a two-byte character.
struct trail_flag {
  bool on = false;
  void step(int c) { on = on ? false : is_lead_byte(c); }
};

token_kind open_form(token_kind kind) {
  return kind == TOK_LEAD_COMMENT ? TOK_LEAD_COMMENT_OPEN : TOK_COMMENT_OPEN;
}

}  // namespace

// One piece of a comment: up to and including its closer, or up to and
// including the newline at the end of its source line, which leaves the
// comment open for the next call.
token_kind scan_comment(int body_start) {
  token_kind kind = newline_seen ? TOK_LEAD_COMMENT : TOK_COMMENT;
  trail_flag trail;
  for (;;) {
    int c = lookahead;
    if (c < 0) fatal("EOF in comment");
    if (token_len >= MAX_TOKEN_LEN) fatal("Comment too long");
    save(c);
    if (c == '\n') {
      ++line_no;
      kind = open_form(kind);
      break;
    }
    if (comment_state == BRACE_COMMENT && c == '}' && !trail.on) {
      comment_state = NO_COMMENT;
      break;
    }
    // The "*" must stand in this piece behind the opener: "(*)" stays open.
    if (comment_state == PAREN_COMMENT && c == ')' && token_len - 1 > body_start &&
        token_text[token_len - 2] == '*') {
      comment_state = NO_COMMENT;
      break;
    }
    trail.step(c);
    // Plain bytes up to the next one that may end the piece or begin a
    // two-byte character, in one step.
    if (!trail.on)
      take_until(comment_state == BRACE_COMMENT ? CC_STOP_BRACE : CC_STOP_PAREN,
                 MAX_TOKEN_LEN - token_len);
    lookahead = read_char();
  }
  lookahead = read_char();
  return kind;
}

// A string literal on one line. In Pascal mode a doubled quote stands for
// one quote and both bytes stay in the text; Modula-2 has no doubling.
token_kind scan_string() {
  int quote = lookahead;
  save_and_read();
  trail_flag trail;
  for (;;) {
    if (!trail.on && lookahead == quote) {
      lookahead = read_char();
      if (modula_mode || lookahead != quote) break;
      save(quote);  // the first of a doubled quote; the second goes on below
    }
    if (token_len >= MAX_TOKEN_LEN - 1) fatal("string too long");
    if (lookahead < 0) fatal("EOF in string");
    if (lookahead == '\n') fatal("string across lines");
    trail.step(lookahead);
    save(lookahead);
    if (!trail.on)
      take_until(quote == '"' ? CC_STOP_QUOTE : CC_STOP_APOSTROPHE,
                 MAX_TOKEN_LEN - 1 - token_len);
    lookahead = read_char();
  }
  save(quote);
  return TOK_STRING;
}

}  // namespace pakto
