// The lexicon: what each byte begins where a token begins, and each mode's
// symbols of two and three characters, comment forms and mode words, as
// tables worked out when compiled. The scanner's dispatch is a switch on
// a byte's role here; the plain path, the marks' kernels and the joining
// policy take their byte sets from the same rows, and a new symbol of two
// characters is one row of TWO_CHARACTER_SYMBOLS.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/token_kinds.h"

namespace pakto {

// Which modes a rule holds in.
enum mode_set : uint8_t { IN_PASCAL = 1, IN_MODULA = 2, IN_BOTH = 3 };

constexpr bool holds_in(mode_set modes, bool modula) {
  return (modes & (modula ? IN_MODULA : IN_PASCAL)) != 0;
}

struct symbol_pair {
  char first;
  char second;
  mode_set modes;
};

// Two characters read as one symbol.
inline constexpr symbol_pair TWO_CHARACTER_SYMBOLS[] = {
    {':', '=', IN_BOTH},   {'<', '=', IN_BOTH},   {'>', '=', IN_BOTH},
    {'.', '.', IN_BOTH},   {'<', '>', IN_PASCAL}, {'<', '<', IN_PASCAL},
    {'>', '>', IN_PASCAL}, {'>', '<', IN_PASCAL}, {'+', '=', IN_PASCAL},
    {'-', '=', IN_PASCAL}, {'*', '=', IN_PASCAL}, {'/', '=', IN_PASCAL},
    {'*', '*', IN_PASCAL}, {'(', '.', IN_PASCAL}, {'.', ')', IN_PASCAL},
    {'@', '@', IN_PASCAL},  // the address of a procedure variable itself
    {'<', '*', IN_MODULA},  // opens a pragma
    {'*', '>', IN_MODULA},  // closes it
};

// A symbol of two characters that a third makes one symbol of three.
struct symbol_triple {
  char first;
  char second;
  char third;
  mode_set modes;
};
inline constexpr symbol_triple THREE_CHARACTER_SYMBOLS[] = {
    {'.', '.', '.', IN_PASCAL},  // the variadic marker of Mac Pascal
};

// The forms of comment: the opener, the closer, the modes and whether the
// comment is a line comment, which its line's end closes (its closer is
// the newline, taken into the comment).
enum comment_trait : uint8_t { FORM_LINE_COMMENT = 1 };
struct comment_form {
  char opener[3];
  char closer[3];
  mode_set modes;
  uint8_t traits;
};
inline constexpr comment_form COMMENT_FORMS[] = {
    {"{", "}", IN_PASCAL, 0},
    {"(*", "*)", IN_BOTH, 0},
    {"//", "\n", IN_PASCAL, FORM_LINE_COMMENT},
};
constexpr std::size_t COMMENT_FORM_COUNT = sizeof COMMENT_FORMS / sizeof COMMENT_FORMS[0];

constexpr std::size_t text_length(const char* text) {
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The forms whose opener is two characters, as pairs: the marks' kernels
// read them beside the symbol pairs (kernels.h). lexicon_checks.cpp holds
// that this list is COMMENT_FORMS' own.
inline constexpr symbol_pair COMMENT_OPENERS[] = {
    {'(', '*', IN_BOTH},
    {'/', '/', IN_PASCAL},
};

// The byte that ends the program's text right behind the word "end", and
// Pascal's words that change how the text is read on: "asm" opens an
// assembler block, which the word "end" closes; after "end" the "." may end
// the program. Modula-2 has no mode words.
constexpr char PROGRAM_END = '.';
inline constexpr char ASM_WORD_TEXT[] = "asm";
inline constexpr char END_WORD_TEXT[] = "end";

// What a byte begins where a token begins.
enum byte_role : uint8_t {
  ROLE_SYMBOL,        // a symbol; with the byte behind it a pair or a comment opener
  ROLE_WORD,          // an identifier
  ROLE_NUMBER,        // a decimal literal
  ROLE_HEX,           // "$" and hexadecimal digits
  ROLE_STRING,        // a literal on one line, closed by the same quote
  ROLE_LINES_STRING,  // a literal of many lines between backticks
  ROLE_COMMENT,       // a comment, by the byte alone ("{")
  ROLE_CHAR_CODE,     // "#": a character code when a digit or a base follows
  ROLE_AMP_WORD,      // "&": a word when an identifier byte follows
  ROLE_BINARY,        // "%": a binary number when a digit follows
  ROLE_DOT,           // "." ends the program when it follows "end"
};

constexpr bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// A byte that begins an identifier: a letter or "_", and in Pascal every
// byte from 0x80 up, a byte of a UTF-8 character or of a code page's letter
// ("Ärger", "Größe").
constexpr bool begins_word(bool modula, unsigned char c) {
  return is_ascii_letter(c) || c == '_' || (!modula && c >= 0x80);
}
// A byte that continues an identifier: one that begins one, or a digit.
constexpr bool is_word_byte(bool modula, unsigned char c) {
  return begins_word(modula, c) || is_ascii_digit(c);
}

// The bytes that, right behind a "#", say the base of a character code's
// digits: hexadecimal ("#$1B"), octal ("#&33") and binary ("#%11011").
constexpr bool is_code_base(unsigned char c) { return c == '$' || c == '&' || c == '%'; }

// One byte's row of a mode.
struct byte_entry {
  byte_role role = ROLE_SYMBOL;
  token_kind alone = TOK_SYMBOL;  // its kind as a symbol of its own
  bool word = false;              // continues an identifier
  // May begin a plain token, which the plain path reads from the marks (a
  // word, a run of digits, a symbol): no white space, no NUL (the window's
  // end), no byte from 0x80 up (a trail byte or a word the scanner reads
  // the careful way) and no byte that begins a literal or a comment by
  // itself, but "$": a "$" and its hex digits are a plain token, and one
  // that a word byte follows behind them is left to the scanner. A
  // two-character comment opener is told by its pair.
  bool plain = false;
  bool may_lengthen = false;      // a pair it begins may take a third byte
  uint8_t opener = 0;             // 1 + the comment form it opens, by itself or with a second
  int16_t opener_second = -1;     // that second byte; -1 when it opens one by itself
  bool opens_line_comment = false;  // the form it opens is a line comment
  uint8_t second_count = 0;       // the bytes that make it a pair
  int16_t seconds[3] = {-1, -1, -1};
};

// The rows of one mode.
struct mode_lexicon {
  byte_entry of[256];
  bool fits = true;  // no byte begins more than three pairs or two openers

  explicit constexpr mode_lexicon(bool modula) : of{} {
    for (int c = 0; c < 256; ++c) {
      byte_entry& e = of[c];
      const unsigned char b = static_cast<unsigned char>(c);
      e.word = is_word_byte(modula, b);
      e.role = role_of(modula, b);
      const bool white = (c >= 0x09 && c <= 0x0D) || c == ' ';
      e.plain = !white && c != 0 && c < 0x80 &&
                (e.role == ROLE_WORD || e.role == ROLE_NUMBER || e.role == ROLE_SYMBOL ||
                 e.role == ROLE_DOT || e.role == ROLE_HEX);
      e.alone = b == ';' || b == ',' ? TOK_DELIMITER
                : b == '('           ? TOK_LPAREN
                : b == ')'           ? TOK_RPAREN
                                     : TOK_SYMBOL;
    }
    for (const symbol_pair& pair : TWO_CHARACTER_SYMBOLS) {
      if (!holds_in(pair.modes, modula)) continue;
      byte_entry& e = of[static_cast<unsigned char>(pair.first)];
      if (e.second_count == 3) {
        fits = false;
        continue;
      }
      e.seconds[e.second_count++] = static_cast<unsigned char>(pair.second);
    }
    for (const symbol_triple& triple : THREE_CHARACTER_SYMBOLS)
      if (holds_in(triple.modes, modula)) of[static_cast<unsigned char>(triple.first)].may_lengthen = true;
    for (std::size_t k = 0; k < COMMENT_FORM_COUNT; ++k) {
      const comment_form& form = COMMENT_FORMS[k];
      if (!holds_in(form.modes, modula)) continue;
      byte_entry& e = of[static_cast<unsigned char>(form.opener[0])];
      if (e.opener != 0) {
        fits = false;
        continue;
      }
      e.opener = static_cast<uint8_t>(k + 1);
      e.opens_line_comment = (form.traits & FORM_LINE_COMMENT) != 0;
      if (form.opener[1] == 0) {
        e.role = ROLE_COMMENT;
        e.plain = false;
      } else {
        e.opener_second = static_cast<unsigned char>(form.opener[1]);
      }
    }
  }

  // Whether `first` and the byte behind it are one symbol of two characters.
  constexpr bool pairs(unsigned char first, unsigned char second) const {
    const byte_entry& e = of[first];
    return (e.seconds[0] == second) | (e.seconds[1] == second) | (e.seconds[2] == second);
  }
  // Whether `first` and `second` open a comment, by one byte or two.
  constexpr bool opens_comment(unsigned char first, unsigned char second) const {
    const byte_entry& e = of[first];
    return e.opener != 0 && (e.opener_second < 0 || e.opener_second == second);
  }
  // The comment form that `first` and `second` open, or null.
  const comment_form* opener_of(unsigned char first, unsigned char second) const {
    return opens_comment(first, second) ? &COMMENT_FORMS[of[first].opener - 1] : nullptr;
  }

 private:
  static constexpr byte_role role_of(bool modula, unsigned char c) {
    if (begins_word(modula, c)) return ROLE_WORD;
    if (is_ascii_digit(c)) return ROLE_NUMBER;
    if (c == '\'') return ROLE_STRING;
    if (c == '.') return ROLE_DOT;
    if (modula) return c == '"' ? ROLE_STRING : ROLE_SYMBOL;
    switch (c) {
      case '$': return ROLE_HEX;
      case '`': return ROLE_LINES_STRING;
      case '#': return ROLE_CHAR_CODE;
      case '&': return ROLE_AMP_WORD;
      case '%': return ROLE_BINARY;
      default: return ROLE_SYMBOL;
    }
  }
};

inline constexpr mode_lexicon PASCAL_LEXICON{false};
inline constexpr mode_lexicon MODULA_LEXICON{true};
static_assert(PASCAL_LEXICON.fits && MODULA_LEXICON.fits,
              "a byte begins three symbol pairs and one comment opener at most");

constexpr const mode_lexicon& lexicon_of(bool modula) {
  return modula ? MODULA_LEXICON : PASCAL_LEXICON;
}

// The roles alone, by mode and byte, for the scanner's dispatch: one load.
struct role_table {
  uint8_t of[2][256] = {};
  constexpr role_table() {
    for (int c = 0; c < 256; ++c) {
      of[0][c] = PASCAL_LEXICON.of[c].role;
      of[1][c] = MODULA_LEXICON.of[c].role;
    }
  }
};
inline constexpr role_table BYTE_ROLES{};

// Whether `first` and the byte behind it are one symbol of two characters.
constexpr bool forms_symbol_pair(bool modula, char first, unsigned char second) {
  return lexicon_of(modula).pairs(static_cast<unsigned char>(first), second);
}
// Whether `first` and `second` open a comment of two characters.
constexpr bool opens_comment(bool modula, char first, unsigned char second) {
  return lexicon_of(modula).of[static_cast<unsigned char>(first)].opener_second == second;
}
// Whether the bytes at p begin a comment, by one byte or two.
constexpr bool begins_comment(bool modula, const unsigned char* p) {
  return lexicon_of(modula).opens_comment(p[0], p[1]);
}

// Whether the symbol of two characters `first` `second` and the byte
// behind it are one symbol of three.
constexpr bool forms_symbol_triple(bool modula, char first, char second, unsigned char third) {
  for (const symbol_triple& triple : THREE_CHARACTER_SYMBOLS)
    if (triple.first == first && triple.second == second &&
        static_cast<unsigned char>(triple.third) == third && holds_in(triple.modes, modula))
      return true;
  return false;
}

// Pascal mode: "&" right before an identifier byte begins a word ("&begin",
// the octal "&17"), "%" right before a digit a binary number, "#" right
// before a digit or the byte of a base a character code ("#13", "#$1B",
// "#&33", "#%11011"). Elsewhere each is a symbol of its own.
constexpr bool begins_literal(bool modula, char first, unsigned char second) {
  switch (lexicon_of(modula).of[static_cast<unsigned char>(first)].role) {
    case ROLE_AMP_WORD: return is_word_byte(modula, second);
    case ROLE_BINARY: return is_ascii_digit(second);
    case ROLE_CHAR_CODE: return is_ascii_digit(second) || is_code_base(second);
    default: return false;
  }
}

// Whether a byte of the role begins a literal with the byte behind it, or
// is a symbol of its own ("#", "&", "%"): a prefixed literal.
constexpr bool is_prefix_role(byte_role role) {
  return role == ROLE_CHAR_CODE || role == ROLE_AMP_WORD || role == ROLE_BINARY;
}

// Whether some byte of the mode begins a prefixed literal.
constexpr bool any_prefix_role(const mode_lexicon& lexicon) {
  for (const byte_entry& e : lexicon.of)
    if (is_prefix_role(e.role)) return true;
  return false;
}
inline constexpr bool PREFIXED_LITERALS_IN[2] = {any_prefix_role(PASCAL_LEXICON),
                                                 any_prefix_role(MODULA_LEXICON)};
constexpr bool has_prefixed_literals(bool modula) { return PREFIXED_LITERALS_IN[modula]; }

// The bytes that begin what the walk over plain tokens does not take from
// the marks, by themselves: a literal or a comment (quotes, "{", "#", "&",
// "%", the backtick); a "$" and its hex digits are a plain token. A
// comment opener of two characters is told by its pair.
constexpr bool begins_slow_token(bool modula, unsigned char c) {
  const byte_role role = lexicon_of(modula).of[c].role;
  return role != ROLE_SYMBOL && role != ROLE_WORD && role != ROLE_NUMBER && role != ROLE_DOT &&
         role != ROLE_HEX;
}

constexpr bool may_begin_plain_token(bool modula, unsigned char c) {
  return lexicon_of(modula).of[c].plain;
}

// Whether some byte behind the symbol of the one character c may make more
// of it in either mode: the characters that begin a symbol pair, a comment
// opener or a literal.
constexpr bool may_begin_more(unsigned char c) {
  for (int mode = 0; mode < 2; ++mode) {
    const byte_entry& e = lexicon_of(mode != 0).of[c];
    if (e.second_count != 0 || e.opener_second >= 0) return true;
    if (is_prefix_role(e.role)) return true;
  }
  return false;
}

// The first three bytes of a word folded to lower case, as one number:
// byte 0 lowest. A mode word is told by one compare.
constexpr unsigned folded_key(const char* word) {
  return (static_cast<unsigned>(static_cast<unsigned char>(word[0])) |
          static_cast<unsigned>(static_cast<unsigned char>(word[1])) << 8 |
          static_cast<unsigned>(static_cast<unsigned char>(word[2])) << 16) |
         0x202020u;
}
constexpr unsigned ASM_WORD = folded_key(ASM_WORD_TEXT);
constexpr unsigned END_WORD = folded_key(END_WORD_TEXT);
static_assert(text_length(ASM_WORD_TEXT) == 3 && text_length(END_WORD_TEXT) == 3,
              "the mode words are told by their three bytes");

// A set of bytes, as four words of bits.
struct byte_bits {
  uint64_t words[4] = {};
  constexpr void add(unsigned char c) { words[c >> 6] |= uint64_t{1} << (c & 63); }
  constexpr bool has(unsigned char c) const { return (words[c >> 6] >> (c & 63)) & 1u; }
};

// The first bytes of what may stand between the word "end" and the "."
// that ends the program: the "." itself and Pascal's comment openers.
constexpr byte_bits end_follower_firsts() {
  byte_bits set;
  set.add(static_cast<unsigned char>(PROGRAM_END));
  for (const comment_form& form : COMMENT_FORMS)
    if (holds_in(form.modes, false)) set.add(static_cast<unsigned char>(form.opener[0]));
  return set;
}
inline constexpr byte_bits END_FOLLOWER_FIRSTS = end_follower_firsts();

// Whether the token that begins at p may stand between the word "end" and
// the "." that ends the program: a comment, or that ".". Most bytes after
// "end" (";", "e" of "else") are told by the first test alone.
constexpr bool may_follow_end(const unsigned char* p) {
  return END_FOLLOWER_FIRSTS.has(p[0]) && (p[0] == PROGRAM_END || begins_comment(false, p));
}

}  // namespace pakto
