#include "driver/format.h"
#include "layout/layout.h"

namespace pakto {

namespace {

void place_separator(int choice) {
  if (choice == SEP_END_LINE)
    end_line();
  else if (choice != SEP_NOTHING)
    emit(" ", 1, static_cast<int16_t>(choice));
}

}  // namespace

void format_stream() {
  prepare_joining();
  line_no = 1;
  comment_state = 0;
  newline_seen = 1;  // the first token of a stream begins a line
  token_lookbehind prev;
  lookahead = read_char();
  for (;;) {
    token_kind kind = next_token();
    if (kind == TOK_EOF) break;
    newline_seen = 0;
    token_class cls = classify(kind, token_text, token_len);
    place_separator(join_choice(prev, cls));
    emit(token_text, token_len, SP_TEXT);
    prev = remember(prev, cls, token_len);
  }
  end_line();
}

}  // namespace pakto
