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
  void step(unsigned char c) { on = on ? false : is_lead_byte(c); }
};

token_kind open_form(token_kind kind) {
  return kind == TOK_LEAD_COMMENT ? TOK_LEAD_COMMENT_OPEN : TOK_COMMENT_OPEN;
}

// The piece of a brace or paren comment from `from` on. Only a brace
// comment knows trail bytes: its closer is a single byte.
template <bool brace>
byte_ptr scan_piece(byte_ptr start, byte_ptr from, token_kind* kind) {
  const byte_ptr limit = start + MAX_TOKEN_LEN;
  trail_flag trail;
  byte_ptr p = from;
  for (;;) {
    if (p == in_end) fatal("EOF in comment");
    if (p >= limit) fatal("Comment too long");
    unsigned char c = *p++;
    if (c == '\n') {
      ++line_no;
      *kind = open_form(*kind);
      return p;
    }
    if (brace && c == '}' && !trail.on) break;
    // The "*" must stand in this piece behind the opener: "(*)" stays open.
    if (!brace && c == ')' && p - 1 > from && p[-2] == '*') break;
    trail.step(c);
    // Plain bytes up to the next one that may end the piece or begin a
    // two-byte character, in one step.
    if (!trail.on) p = find_stop<brace>(p, limit, brace ? '}' : ')');
  }
  comment_state = NO_COMMENT;
  return p;
}

}  // namespace

// One piece of a comment: up to and including its closer, or up to and
// including the newline at the end of its source line, which leaves the
// comment open for the next call.
byte_ptr scan_comment(byte_ptr start, byte_ptr from, token_kind* kind) {
  *kind = newline_seen ? TOK_LEAD_COMMENT : TOK_COMMENT;
  return comment_state == BRACE_COMMENT ? scan_piece<true>(start, from, kind)
                                        : scan_piece<false>(start, from, kind);
}

// A string literal on one line. In Pascal mode a doubled quote stands for
// one quote and both bytes stay in the text; Modula-2 has no doubling.
byte_ptr scan_string(byte_ptr start) {
  const unsigned char quote = *start;
  const byte_ptr limit = start + MAX_TOKEN_LEN - 1;  // room for the closer
  trail_flag trail;
  byte_ptr p = start + 1;
  for (;;) {
    if (!trail.on && *p == quote) {
      if (modula_mode || p[1] != quote) break;
      ++p;  // the first of a doubled quote; the second goes on below
    }
    if (p >= limit) fatal("string too long");
    if (p == in_end) fatal("EOF in string");
    unsigned char c = *p++;
    if (c == '\n') fatal("string across lines");
    trail.step(c);
    if (!trail.on) p = find_stop<true>(p, limit, static_cast<char>(quote));
  }
  return p + 1;
}

}  // namespace pakto
