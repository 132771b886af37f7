// The kinds of token, in one list from which the enum, the count, the
// names and the traits all derive: a kind is added in one place.
//
// The values are part of the program's interface and never change: the
// first fourteen are the classic ones, the kinds after TOK_EOF came later.
// Each kind has its traits, which the rest of the program asks instead of
// naming kinds.
#pragma once

#include <cstdint>

namespace pakto {

enum kind_trait : uint32_t {
  TRAIT_COMMENT = 1 << 0,         // a piece of a comment
  TRAIT_RUNS_TO_LINE_END = 1 << 1,  // ends with the newline of its source line
  TRAIT_LEADS_ITS_LINE = 1 << 2,  // begins its source line
  TRAIT_ASM_LINE = 1 << 3,        // a line of an assembler block
  TRAIT_TAB_OR_NEWLINE = 1 << 4,  // its text may hold a tab or a newline
  TRAIT_ENDS_STREAM = 1 << 5,     // nothing follows it
  TRAIT_LINE_COMMENT = 1 << 6,    // a line comment ("//"), which its newline closes
};

// KIND(name, traits), in the order of the values, from 0.
#define PAKTO_TOKEN_KINDS(KIND)                                                         \
  KIND(NONE, 0)           /* no previous token (start of a stream) */                   \
  KIND(STRING, TRAIT_TAB_OR_NEWLINE) /* string literal */                               \
  KIND(WORD, 0)           /* identifier or reserved word */                             \
  KIND(NUMBER, 0)         /* numeric literal, character codes included */               \
  KIND(COMMENT, TRAIT_COMMENT | TRAIT_TAB_OR_NEWLINE) /* after code, closed on its line */ \
  KIND(COMMENT_OPEN, TRAIT_COMMENT | TRAIT_RUNS_TO_LINE_END | TRAIT_TAB_OR_NEWLINE)     \
  KIND(LEAD_COMMENT, TRAIT_COMMENT | TRAIT_LEADS_ITS_LINE | TRAIT_TAB_OR_NEWLINE)       \
  KIND(LEAD_COMMENT_OPEN,                                                               \
       TRAIT_COMMENT | TRAIT_LEADS_ITS_LINE | TRAIT_RUNS_TO_LINE_END | TRAIT_TAB_OR_NEWLINE) \
  KIND(SYMBOL, 0)         /* operator or other punctuation */                           \
  KIND(DELIMITER, 0)      /* ";" or "," */                                              \
  KIND(LPAREN, 0)         /* "(" */                                                     \
  KIND(RPAREN, 0)         /* ")" */                                                     \
  KIND(BLANK_LINE, TRAIT_TAB_OR_NEWLINE) /* a blank line (only with blank lines kept) */ \
  KIND(EOF, TRAIT_ENDS_STREAM) /* end of input */                                       \
  KIND(ERROR, TRAIT_ENDS_STREAM) /* malformed input: the scanner's error says why */    \
  KIND(ASM, TRAIT_ASM_LINE | TRAIT_TAB_OR_NEWLINE) /* assembler line its "end" follows */ \
  KIND(ASM_OPEN, TRAIT_ASM_LINE | TRAIT_RUNS_TO_LINE_END | TRAIT_TAB_OR_NEWLINE)        \
  KIND(FINAL_DOT, 0)      /* the "." behind the word "end": notes may follow */           \
  KIND(LINE_COMMENT, /* a line comment after code, its newline included */                 \
       TRAIT_COMMENT | TRAIT_LINE_COMMENT | TRAIT_RUNS_TO_LINE_END | TRAIT_TAB_OR_NEWLINE)   \
  KIND(LEAD_LINE_COMMENT, /* a line comment that begins its source line */                 \
       TRAIT_COMMENT | TRAIT_LINE_COMMENT | TRAIT_LEADS_ITS_LINE | TRAIT_RUNS_TO_LINE_END |  \
           TRAIT_TAB_OR_NEWLINE)

enum token_kind : uint8_t {
#define PAKTO_KIND_VALUE(name, traits) TOK_##name,
  PAKTO_TOKEN_KINDS(PAKTO_KIND_VALUE)
#undef PAKTO_KIND_VALUE
};

#define PAKTO_KIND_ONE(name, traits) +1
constexpr int TOKEN_KIND_COUNT = 0 PAKTO_TOKEN_KINDS(PAKTO_KIND_ONE);
#undef PAKTO_KIND_ONE

constexpr const char* TOKEN_KIND_NAMES[TOKEN_KIND_COUNT] = {
#define PAKTO_KIND_NAME(name, traits) #name,
    PAKTO_TOKEN_KINDS(PAKTO_KIND_NAME)
#undef PAKTO_KIND_NAME
};

constexpr uint32_t TOKEN_KIND_TRAITS[TOKEN_KIND_COUNT] = {
#define PAKTO_KIND_TRAITS(name, traits) traits,
    PAKTO_TOKEN_KINDS(PAKTO_KIND_TRAITS)
#undef PAKTO_KIND_TRAITS
};

// The classic values that files and tests rely on.
static_assert(TOK_STRING == 1 && TOK_COMMENT == 4 && TOK_SYMBOL == 8 && TOK_BLANK_LINE == 12 &&
                  TOK_EOF == 13 && TOK_ERROR == 14 && TOK_FINAL_DOT == 17 &&
                  TOK_LINE_COMMENT == 18,
              "token kinds keep their values");
static_assert(TOK_ERROR == TOK_EOF + 1, "the two kinds that end a stream stand side by side");
static_assert(TOKEN_KIND_COUNT <= 32, "a set of kinds is a word of 32 bits");

constexpr bool has_trait(token_kind kind, uint32_t trait) {
  return (TOKEN_KIND_TRAITS[kind] & trait) != 0;
}

// The kinds with a trait, as a set of bits: one test tells a kind.
constexpr uint32_t kinds_with(uint32_t trait) {
  uint32_t set = 0;
  for (int kind = 0; kind < TOKEN_KIND_COUNT; ++kind)
    if (TOKEN_KIND_TRAITS[kind] & trait) set |= uint32_t{1} << kind;
  return set;
}
constexpr bool in_kinds(uint32_t set, token_kind kind) { return (set >> kind) & 1u; }

inline bool is_comment_piece(token_kind kind) {
  return in_kinds(kinds_with(TRAIT_COMMENT), kind);
}
// A comment piece that runs to the end of its source line, newline included.
inline bool is_open_piece(token_kind kind) {
  return in_kinds(kinds_with(TRAIT_COMMENT) & kinds_with(TRAIT_RUNS_TO_LINE_END), kind);
}
// A piece of a comment that goes on in the next piece: one that runs to
// its line's end and is no line comment, which the newline closes.
constexpr bool continues_comment(token_kind kind) {
  return in_kinds(kinds_with(TRAIT_COMMENT) & kinds_with(TRAIT_RUNS_TO_LINE_END) &
                      ~kinds_with(TRAIT_LINE_COMMENT),
                  kind);
}
// The kind of a comment piece that goes on in the next, from the kind of a
// piece closed on its line.
constexpr token_kind goes_on_form(token_kind closed) {
  return static_cast<token_kind>(closed + 1);
}
static_assert(goes_on_form(TOK_COMMENT) == TOK_COMMENT_OPEN &&
                  goes_on_form(TOK_LEAD_COMMENT) == TOK_LEAD_COMMENT_OPEN,
              "a piece that goes on is the kind behind the closed one");
// A line of an assembler block: text that is never broken nor justified.
inline bool is_asm_piece(token_kind kind) { return in_kinds(kinds_with(TRAIT_ASM_LINE), kind); }

}  // namespace pakto
