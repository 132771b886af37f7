#include "driver/format.h"

namespace pakto {

namespace {

void place_separator(layout& lay, int choice) {
  if (choice == JOIN_END_LINE)
    end_line(lay);
  else if (choice != JOIN_NOTHING)
    emit_separator(lay, static_cast<int16_t>(choice));
}

// Only comments, string literals and blank lines can hold a tab or a
// newline; every other token is plain text to the layout.
bool may_hold_tab_or_newline(token_kind kind) {
  return kind == TOK_STRING || kind == TOK_BLANK_LINE || is_comment_piece(kind);
}

}  // namespace

stream_outcome format_stream(formatter& f) {
  scanner& scan = f.scan;
  layout& lay = f.lay;
  begin_stream(scan);
  token_lookbehind prev;
  for (;;) {
    if (lay.out.write_failed) return stream_outcome::unwritable;
    token_kind kind = next_token(scan);
    if (kind >= TOK_EOF) {  // TOK_EOF or TOK_ERROR, the last kinds
      if (kind == TOK_EOF) break;
      abandon_line(lay);
      return stream_outcome::malformed;
    }
    token_class cls = token_class_of(kind, scan.text, scan.len);
    place_separator(lay, f.policy.choice(prev, cls));
    if (may_hold_tab_or_newline(kind))
      emit_text(lay, scan.text, scan.len);
    else
      emit_plain_text(lay, scan.text, scan.len);
    prev = remember(prev, cls, scan.len);
  }
  end_line(lay);
  return lay.out.write_failed ? stream_outcome::unwritable : stream_outcome::formatted;
}

}  // namespace pakto
