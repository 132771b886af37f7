// The joining policy. Two word-like tokens need one blank; everything else
// can touch, and the separator code only says where a line may break and
// where justification adds blanks first.
#include "driver/format.h"

namespace pakto {

namespace {

token_kind kind_of(token_class cls) {
  if (cls < TOKEN_KIND_COUNT) return static_cast<token_kind>(cls);
  switch (cls) {
    case CLASS_CARET:
    case CLASS_HASH:
    case CLASS_LESS:
    case CLASS_GREATER:
      return TOK_SYMBOL;
    case CLASS_CHAR_CODE:
      return TOK_NUMBER;
    case CLASS_BYTE_ORDER_MARK:
      return TOK_NONE;
    default:  // CLASS_OF
      return TOK_WORD;
  }
}

bool is_word_like(token_class cls) {
  token_kind kind = kind_of(cls);
  return kind == TOK_WORD || kind == TOK_NUMBER;
}

// Turbo Pascal writes one character string from parts with nothing between
// them: 'Hello'#13#10, #$1B'[0m', 'x'^M^J. A part ends with a literal, a
// character code or the letter of a control character; it begins with a
// literal, a character code or a "^". The compiler rejects any blank or line
// break between two parts, so they are joined with nothing, except two
// literals side by side, which would read back as one with a doubled quote.
bool joins_string_parts(token_lookbehind prev, token_class cur) {
  bool prev_ends_part = prev.cls == TOK_STRING || prev.cls == CLASS_CHAR_CODE ||
                        prev.control_letter;
  bool cur_begins_part =
      cur == TOK_STRING || cur == CLASS_CHAR_CODE || cur == CLASS_CARET;
  return prev_ends_part && cur_begins_part &&
         !(prev.cls == TOK_STRING && cur == TOK_STRING);
}

// A comment piece that begins its source line, and one that follows code.
bool is_lead_piece(token_class cls) {
  return cls == TOK_LEAD_COMMENT || cls == TOK_LEAD_COMMENT_OPEN;
}
bool is_trailing_piece(token_class cls) {
  return cls == TOK_COMMENT || cls == TOK_COMMENT_OPEN;
}

}  // namespace

int separator_before(const joining_options& options, token_lookbehind prev,
                     token_class cur) {
  const bool modula_mode = options.modula_mode;
  const bool comment_control = options.comment_control;
  // The compiler reads the mark only right in front of the first token.
  if (prev.cls == CLASS_BYTE_ORDER_MARK) return JOIN_NOTHING;
  if (!modula_mode && joins_string_parts(prev, cur)) return JOIN_NOTHING;
  if (is_word_like(prev.cls) && is_word_like(cur)) return SP_REQUIRED;
  // Two literals side by side keep a blank: joined, they would read back as
  // one literal with a doubled quote.
  if (!modula_mode && prev.cls == TOK_STRING && cur == TOK_STRING) return SP_REQUIRED;
  if (cur == TOK_BLANK_LINE) return JOIN_END_LINE;
  if (prev.cls == TOK_NONE) return JOIN_NOTHING;
  // The newline ending an open comment piece, or a line of an assembler
  // block, has printed the line already.
  if (prev.cls == TOK_COMMENT_OPEN || prev.cls == TOK_LEAD_COMMENT_OPEN ||
      prev.cls == TOK_ASM_OPEN)
    return JOIN_NOTHING;
  // The "." that ends the program ends its output line: notes that may
  // follow never join the program's last line.
  if (prev.cls == TOK_FINAL_DOT) return JOIN_END_LINE;
  // The lines of an assembler block stand apart from "asm" before them and
  // from the "end" behind them by one blank, like words.
  if (cur == TOK_ASM || cur == TOK_ASM_OPEN || prev.cls == TOK_ASM) return SP_REQUIRED;
  if (comment_control && is_lead_piece(cur)) return JOIN_END_LINE;
  if (comment_control && is_trailing_piece(cur)) return JOIN_NOTHING;
  if (!modula_mode && prev.cls == CLASS_CARET) return JOIN_NOTHING;  // ^M, p^.x
  if (modula_mode) {
    // GNU Modula-2 reads a "#" at the start of a line as a line marker, so
    // "#" (not equal) never begins a line; and "<>", which the Modula-2
    // scanner hands over as "<" and ">", must stay one operator.
    if (cur == CLASS_HASH) return JOIN_NOTHING;
    if (prev.cls == CLASS_LESS && cur == CLASS_GREATER) return JOIN_NOTHING;
  }
  if (cur == TOK_DELIMITER) return SP_TIGHT;
  if (prev.cls == TOK_LPAREN || cur == TOK_RPAREN) return SP_PAREN;
  if (prev.cls == TOK_STRING && kind_of(cur) == TOK_WORD) return SP_PREFERRED;
  if (prev.cls == TOK_DELIMITER) return SP_PREFERRED;
  if (prev.cls == TOK_COMMENT || cur == TOK_COMMENT) return SP_PREFERRED;
  if (cur == CLASS_OF) return SP_PREFERRED;
  return SP_NORMAL;
}

joining_policy::joining_policy(const joining_options& options) {
  for (int cls = 0; cls < CLASS_COUNT; ++cls) {
    for (int letter = 0; letter < 2; ++letter) {
      token_lookbehind prev{static_cast<token_class>(cls), letter != 0};
      for (int cur = 0; cur < CLASS_COUNT; ++cur)
        table[cls * 2 + letter][cur] = static_cast<int8_t>(
            separator_before(options, prev, static_cast<token_class>(cur)));
    }
  }
}

}  // namespace pakto
