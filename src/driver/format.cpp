#include "driver/format.h"

namespace pakto {

namespace {

void place_separator(layout& lay, int choice) {
  if (choice == JOIN_END_LINE)
    end_line(lay);
  else if (choice != JOIN_NOTHING)
    emit_separator(lay, static_cast<int16_t>(choice));
}

// Only comments, string literals, blank lines and the lines of assembler
// blocks can hold a tab or a newline; every other token is plain text to
// the layout. The kinds are told by one test, a token at a time.
constexpr uint32_t kind_bit(token_kind kind) { return uint32_t{1} << kind; }
constexpr uint32_t KINDS_WITH_TAB_OR_NEWLINE =
    kind_bit(TOK_STRING) | kind_bit(TOK_BLANK_LINE) | kind_bit(TOK_COMMENT) |
    kind_bit(TOK_COMMENT_OPEN) | kind_bit(TOK_LEAD_COMMENT) |
    kind_bit(TOK_LEAD_COMMENT_OPEN) | kind_bit(TOK_ASM) | kind_bit(TOK_ASM_OPEN);
static_assert(TOKEN_KIND_COUNT <= 32, "a kind is a bit of 32");

bool may_hold_tab_or_newline(token_kind kind) {
  return (KINDS_WITH_TAB_OR_NEWLINE & kind_bit(kind)) != 0;
}

// A compiler directive is a comment that begins with "{$" or "(*$". When
// comments are stripped, it is the one kind of comment that stays.
bool is_directive(const char* text, int len) {
  return (len >= 2 && text[0] == '{' && text[1] == '$') ||
         (len >= 3 && text[0] == '(' && text[1] == '*' && text[2] == '$');
}

// Decides, piece by piece, which comments stay when comments are stripped:
// the first piece of a comment decides for all of them.
struct comment_stripper {
  bool inside = false;  // the last piece ran to its line end: the comment goes on
  bool keeping = true;

  bool keeps(token_kind kind, const char* text, int len) {
    if (!inside) keeping = is_directive(text, len);
    inside = is_open_piece(kind);
    return keeping;
  }
};

}  // namespace

stream_outcome format_stream(formatter& f) {
  scanner& scan = f.scan;
  layout& lay = f.lay;
  begin_stream(scan);
  token_lookbehind prev;
  if (scan.byte_order_mark) {
    emit_text(lay, BYTE_ORDER_MARK, 3);
    prev.cls = CLASS_BYTE_ORDER_MARK;
  }
  comment_stripper stripper;
  for (;;) {
    if (lay.out.write_failed) return stream_outcome::unwritable;
    token_kind kind = next_token(scan);
    // TOK_EOF and TOK_ERROR stand side by side: one test for both.
    if (static_cast<unsigned>(kind - TOK_EOF) <= TOK_ERROR - TOK_EOF) {
      if (kind == TOK_EOF) break;
      abandon_line(lay);
      return stream_outcome::malformed;
    }
    token_class cls = token_class_of(kind, scan.text, scan.len);
    if (may_hold_tab_or_newline(kind)) {
      // A stripped comment goes as white space would: the next token joins
      // the one before it, and the blank lines around it stay as they were.
      if (f.strip_comments && is_comment_piece(kind) &&
          !stripper.keeps(kind, scan.text, scan.len))
        continue;
      place_separator(lay, f.policy.choice(prev, cls));
      emit_text(lay, scan.text, scan.len);
    } else {
      place_separator(lay, f.policy.choice(prev, cls));
      emit_plain_text(lay, scan.text, scan.len);
    }
    prev = remember(prev, cls, scan.len);
  }
  end_line(lay);
  return lay.out.write_failed ? stream_outcome::unwritable : stream_outcome::formatted;
}

}  // namespace pakto
