// The joining policy. Two word-like tokens need one blank; everything else
// can touch, and the separator code only says where a line may break and
// where justification adds blanks first.
#include "joining/joining.h"

#include <initializer_list>

namespace pakto {

namespace {

token_kind kind_of(token_class cls) {
  if (cls < TOKEN_KIND_COUNT) return static_cast<token_kind>(cls);
  switch (cls) {
    case CLASS_CHAR_CODE:
    case CLASS_DECIMAL:
    case CLASS_EXPONENT:
    case CLASS_REAL_DOT:
    case CLASS_UNSIGNED_EXPONENT:
      return TOK_NUMBER;
    case CLASS_OF:
      return TOK_WORD;
    case CLASS_DOUBLE_DOT:
    case CLASS_DOT_PAIR:
      return TOK_SYMBOL;
    case CLASS_BYTE_ORDER_MARK:
      return TOK_NONE;
    default:  // the symbol classes
      return TOK_SYMBOL;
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
  return cls < TOKEN_KIND_COUNT && is_comment_piece(static_cast<token_kind>(cls)) &&
         has_trait(static_cast<token_kind>(cls), TRAIT_LEADS_ITS_LINE);
}
bool is_trailing_piece(token_class cls) {
  return cls < TOKEN_KIND_COUNT && is_comment_piece(static_cast<token_kind>(cls)) &&
         !has_trait(static_cast<token_kind>(cls), TRAIT_LEADS_ITS_LINE);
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
  if (prev.cls < TOKEN_KIND_COUNT &&
      has_trait(static_cast<token_kind>(prev.cls), TRAIT_RUNS_TO_LINE_END))
    return JOIN_NOTHING;
  // The "." that ends the program ends its output line: notes that may
  // follow never join the program's last line.
  if (prev.cls == TOK_FINAL_DOT) return JOIN_END_LINE;
  // The lines of an assembler block stand apart from "asm" before them and
  // from the "end" behind them by one blank, like words.
  if ((cur < TOKEN_KIND_COUNT && is_asm_piece(static_cast<token_kind>(cur))) || prev.cls == TOK_ASM)
    return SP_REQUIRED;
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

// A choice that prints nothing: nothing, or a separator below one blank.
bool prints_nothing(int choice) { return choice == JOIN_NOTHING || (choice >= 0 && choice < 10); }

// The bytes a token of the class may begin with, as far as the policy
// needs to know: exactly for the classes of one character, else every byte
// a token of that kind can begin with, or all bytes when in doubt. A token
// of a class whose bytes all leave the token before as it is needs no look
// at its first byte.
struct byte_set {
  uint64_t bits[4] = {};
  constexpr void add(unsigned char c) { bits[c / 64] |= uint64_t{1} << (c % 64); }
  constexpr void add_all() {
    for (uint64_t& b : bits) b = ~uint64_t{0};
  }
  bool meets(const uint64_t* other) const {
    return (bits[0] & other[0]) | (bits[1] & other[1]) | (bits[2] & other[2]) |
           (bits[3] & other[3]);
  }
};

// The bytes that begin a token of one of the roles, in either mode.
constexpr byte_set bytes_beginning(std::initializer_list<byte_role> roles) {
  byte_set set;
  for (int c = 0; c < 256; ++c)
    for (byte_role role : roles)
      if (PASCAL_LEXICON.of[c].role == role || MODULA_LEXICON.of[c].role == role)
        set.add(static_cast<unsigned char>(c));
  return set;
}

// The first bytes of the comment forms' openers, of every form or of line
// comments only, in either mode. (A line comment at the input's end has no
// newline to end it: it is a piece closed on its line.) A piece that goes
// on or closes a comment begins anywhere: it follows only a piece that
// runs to its line's end, which is never glued to.
constexpr byte_set comment_openers(bool line_comments_only) {
  byte_set set;
  for (const comment_form& form : COMMENT_FORMS)
    if (!line_comments_only || (form.traits & FORM_LINE_COMMENT) != 0)
      set.add(static_cast<unsigned char>(form.opener[0]));
  return set;
}

constexpr byte_set first_bytes_of(token_class cls) {
  byte_set set;
  if (cls >= CLASS_OPEN_SYMBOL) {
    set.add(static_cast<unsigned char>(OPEN_SYMBOLS.chars[cls - CLASS_OPEN_SYMBOL]));
    return set;
  }
  switch (cls) {
    case TOK_NONE:
    case TOK_EOF:
    case TOK_ERROR:
    case CLASS_BYTE_ORDER_MARK:
      return set;
    case TOK_DELIMITER: set.add(';'); set.add(','); return set;
    case TOK_LPAREN: set.add('('); return set;
    case TOK_RPAREN: set.add(')'); return set;
    case TOK_BLANK_LINE: set.add('\n'); return set;
    case TOK_FINAL_DOT: set.add('.'); return set;
    case CLASS_CARET: set.add('^'); return set;
    case CLASS_QUOTE: set.add('\''); return set;
    case CLASS_CHAR_CODE: set.add('#'); return set;
    case CLASS_OF: set.add('o'); set.add('O'); return set;
    case CLASS_DOUBLE_DOT:
    case CLASS_DOT_PAIR:
      set.add('.');
      return set;
    case TOK_WORD:
      return bytes_beginning({ROLE_WORD, ROLE_AMP_WORD});
    case TOK_NUMBER:
    case CLASS_DECIMAL:
    case CLASS_EXPONENT:
    case CLASS_REAL_DOT:
    case CLASS_UNSIGNED_EXPONENT:
      return bytes_beginning({ROLE_NUMBER, ROLE_HEX, ROLE_BINARY});
    case TOK_STRING:
      return bytes_beginning({ROLE_STRING, ROLE_LINES_STRING});
    case TOK_COMMENT:
    case TOK_COMMENT_OPEN:
    case TOK_LEAD_COMMENT:
    case TOK_LEAD_COMMENT_OPEN:
      return comment_openers(false);
    case TOK_LINE_COMMENT:
    case TOK_LEAD_LINE_COMMENT:
      return comment_openers(true);
    default:
      set.add_all();
      return set;
  }
}

// The first bytes of every class, worked out when compiled.
struct first_byte_table {
  byte_set of[CLASS_COUNT];
  constexpr first_byte_table() {
    for (int cls = 0; cls < CLASS_COUNT; ++cls) of[cls] = first_bytes_of(static_cast<token_class>(cls));
  }
};
constexpr first_byte_table FIRST_BYTES{};

joining_policy::joining_policy(const joining_options& options)
    : cells{}, parts(options.modula_mode ? &MODULA_GLUE : &PASCAL_GLUE) {
  const byte_set* firsts_of = FIRST_BYTES.of;
  for (int cls = 0; cls < CLASS_COUNT; ++cls) {
    for (int letter = 0; letter < 2; ++letter) {
      token_lookbehind prev{static_cast<token_class>(cls), letter != 0};
      for (int cur = 0; cur < CLASS_COUNT; ++cur) {
        int choice = separator_before(options, prev, static_cast<token_class>(cur));
        const byte_set& firsts = firsts_of[cur];
        if (prints_nothing(choice) &&
            (firsts.meets(parts->bits[0][cls]) || firsts.meets(parts->bits[1][cls])))
          choice = flagged_entry(choice);
        cells[row_of(static_cast<token_class>(cls), letter != 0) + cur] = static_cast<int8_t>(choice);
      }
    }
  }
}

}  // namespace pakto
