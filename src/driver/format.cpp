#include "driver/format.h"
#include "layout/layout.h"

namespace pakto {

namespace {

void place_separator(int choice) {
  if (choice == SEP_END_LINE)
    end_line();
  else if (choice != SEP_NOTHING)
    emit_separator(static_cast<int16_t>(choice));
}

// Only comments, string literals and blank lines can hold a tab or a
// newline; every other token is plain text to the layout.
bool may_hold_tab_or_newline(token_kind kind) {
  return kind == TOK_STRING || kind == TOK_BLANK_LINE ||
         (kind >= TOK_COMMENT && kind <= TOK_LEAD_COMMENT_OPEN);
}

}  // namespace

void format_stream() {
  prepare_joining();
  begin_stream();
  token_lookbehind prev;
  for (;;) {
    token_kind kind = next_token();
    if (kind == TOK_EOF) break;
    newline_seen = 0;
    token_class cls = classify(kind, token_text, token_len);
    place_separator(join_choice(prev, cls));
    if (may_hold_tab_or_newline(kind))
      emit_text(token_text, token_len);
    else
      emit_plain_text(token_text, token_len);
    prev = remember(prev, cls, token_len);
  }
  end_line();
}

}  // namespace pakto
