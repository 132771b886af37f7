// The joining policy. Two word-like tokens need one blank; everything else
// can touch, and the separator code only says where a line may break and
// where justification adds blanks first.
#include "driver/format.h"
#include "driver/settings.h"
#include "layout/layout.h"

namespace pakto {

namespace {

bool is_word_like(token_kind kind) {
  return kind == TOK_WORD || kind == TOK_NUMBER;
}

bool is_char_code(token_kind kind, const char* text, int len) {
  return kind == TOK_NUMBER && len > 0 && text[0] == '#';
}

bool is_caret(token_kind kind, const char* text, int len) {
  return kind == TOK_SYMBOL && len == 1 && text[0] == '^';
}

bool equals_of(const char* text, int len) {
  return len == 2 && (text[0] | 0x20) == 'o' && (text[1] | 0x20) == 'f';
}

// Turbo Pascal writes one character string from parts with nothing between
// them: 'Hello'#13#10, #$1B'[0m', 'x'^M^J. A part ends with a literal, a
// character code or the letter of a control character; it begins with a
// literal, a character code or a "^". The compiler rejects any blank or line
// break between two parts, so they are joined with nothing, except two
// literals side by side, which would read back as one with a doubled quote.
bool joins_string_parts(const token_lookbehind& prev, token_kind cur,
                        const char* text, int len) {
  bool prev_ends_part = prev.kind == TOK_STRING || prev.char_code ||
                        (prev.after_caret && prev.len == 1);
  bool cur_begins_part = cur == TOK_STRING || is_char_code(cur, text, len) ||
                         is_caret(cur, text, len);
  return prev_ends_part && cur_begins_part &&
         !(prev.kind == TOK_STRING && cur == TOK_STRING);
}

}  // namespace

int separator_before(const token_lookbehind& prev, token_kind cur,
                     const char* text, int len) {
  if (!modula_mode && joins_string_parts(prev, cur, text, len))
    return SEP_NOTHING;
  if (is_word_like(prev.kind) && is_word_like(cur)) return SP_REQUIRED;
  if (cur == TOK_BLANK_LINE) return SEP_END_LINE;
  if (prev.kind == TOK_NONE) return SEP_NOTHING;
  // The newline ending an open comment piece has printed the line already.
  if (prev.kind == TOK_COMMENT_OPEN || prev.kind == TOK_LEAD_COMMENT_OPEN)
    return SEP_NOTHING;
  if (comment_control) {
    if (cur == TOK_LEAD_COMMENT || cur == TOK_LEAD_COMMENT_OPEN)
      return SEP_END_LINE;
    if (cur == TOK_COMMENT || cur == TOK_COMMENT_OPEN) return SEP_NOTHING;
  }
  if (!modula_mode && prev.caret) return SEP_NOTHING;  // ^M, p^.x
  // GNU Modula-2 reads a "#" at the start of a line as a line marker, so
  // "#" (not equal) never begins a line.
  if (modula_mode && cur == TOK_SYMBOL && len == 1 && text[0] == '#')
    return SEP_NOTHING;
  if (cur == TOK_DELIMITER) return SP_TIGHT;
  if (prev.kind == TOK_LPAREN || cur == TOK_RPAREN) return SP_PAREN;
  if (prev.kind == TOK_STRING && cur == TOK_WORD) return SP_PREFERRED;
  if (prev.kind == TOK_DELIMITER) return SP_PREFERRED;
  if (prev.kind == TOK_COMMENT || cur == TOK_COMMENT) return SP_PREFERRED;
  if (equals_of(text, len)) return SP_PREFERRED;
  return SP_NORMAL;
}

token_lookbehind remember(const token_lookbehind& prev, token_kind kind,
                          const char* text, int len) {
  token_lookbehind token;
  token.kind = kind;
  token.len = len;
  token.caret = is_caret(kind, text, len);
  token.after_caret = prev.caret;
  token.char_code = is_char_code(kind, text, len);
  return token;
}

}  // namespace pakto
