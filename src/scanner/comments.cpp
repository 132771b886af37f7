// Comment pieces and string literals, their bytes copied unchanged.
//
// Brace comments know two-byte Shift-JIS characters, whose second byte may
// be the "}" (0x7D) that would otherwise close them: a lead byte makes the
// byte after it its trail byte, when that byte lies in the trail range. A
// "}" so hidden still closes the comment when the piece before it is
// well-formed UTF-8, the encoding of nearly all text today, in which the
// byte before a "}" is never the first half of a Shift-JIS pair. Quotes and
// newlines lie outside the trail range: a string literal always ends at its
// closing quote, whatever stands before it.
#include "scanner/scan.h"

namespace pakto {

namespace {

// Tracks whether the next byte is the trail byte of a two-byte character.
struct trail_flag {
  bool on = false;
  // A byte outside the trail range after a lead byte is read as usual:
  // the lead byte stood alone.
  void step(unsigned char c) { on = on && is_trail_byte(c) ? false : is_lead_byte(c); }
};

token_kind open_form(token_kind kind) {
  return kind == TOK_LEAD_COMMENT ? TOK_LEAD_COMMENT_OPEN : TOK_COMMENT_OPEN;
}

// The piece of a brace or paren comment from `from` on. Only a brace
// comment knows trail bytes: its closer is a single byte.
template <bool brace>
byte_ptr scan_piece(scanner& s, byte_ptr start, byte_ptr from, token_kind& kind) {
  const byte_ptr limit = start + MAX_TOKEN_LEN;
  trail_flag trail;
  byte_ptr p = from;
  for (;;) {
    if (p == s.input.end) return fail(s, diagnostic::eof_in_comment);
    if (p >= limit) return fail(s, diagnostic::comment_too_long);
    unsigned char c = *p++;
    if (c == '\n') {
      ++s.line_no;
      kind = open_form(kind);
      return p;
    }
    if (brace && c == '}' && (!trail.on || is_well_formed_utf8(start, p - 1))) break;
    // The "*" must stand in this piece behind the opener: "(*)" stays open.
    if (!brace && c == ')' && p - 1 > from && p[-2] == '*') break;
    trail.step(c);
    // Plain bytes up to the next one that may end the piece or begin a
    // two-byte character, in one step.
    if (!trail.on) p = find_stop<brace>(p, limit, brace ? '}' : ')');
  }
  s.comment_state = NO_COMMENT;
  return p;
}

}  // namespace

// One piece of a comment: up to and including its closer, or up to and
// including the newline at the end of its source line, which leaves the
// comment open for the next call.
byte_ptr scan_comment(scanner& s, byte_ptr start, byte_ptr from, token_kind& kind) {
  kind = s.newline_seen ? TOK_LEAD_COMMENT : TOK_COMMENT;
  return s.comment_state == BRACE_COMMENT ? scan_piece<true>(s, start, from, kind)
                                          : scan_piece<false>(s, start, from, kind);
}

// A string literal on one line. In Pascal mode a doubled quote stands for
// one quote and both bytes stay in the text; Modula-2 has no doubling.
byte_ptr scan_string(scanner& s, byte_ptr start) {
  const unsigned char quote = *start;
  const byte_ptr limit = start + MAX_TOKEN_LEN - 1;  // room for the closer
  const bool doubling = !s.options.modula_mode;
  byte_ptr p = start + 1;
  for (;;) {
    if (*p == quote) {
      if (!doubling || p[1] != quote) break;
      ++p;  // the first of a doubled quote; the second goes on below
    }
    if (p >= limit) return fail(s, diagnostic::string_too_long);
    if (p == s.input.end) return fail(s, diagnostic::eof_in_string);
    unsigned char c = *p++;
    if (c == '\n') return fail(s, diagnostic::string_across_lines);
    p = find_stop<false>(p, limit, static_cast<char>(quote));
  }
  return p + 1;
}

}  // namespace pakto
