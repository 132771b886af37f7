// The readers of the bodies of comments and literals, inline, for the
// scanner's pieces, the assembler block's lines and the walk over plain
// tokens alike: each rule of where a comment or a literal ends on its line
// is written once, here.
//
// How far they read: from the first byte they may take up to `limit`, the
// first they may not, which they do not look at but as part of a step of a
// run (RUN_LOAD bytes loaded from a byte before the limit) or as the byte
// behind a "(" or a quote before it. With `limit` at most MAX_TOKEN_LEN
// bytes behind the token's first byte, nothing they read lies further than
// BODY_READ_FROM_START from it.
#pragma once

#include "scanner/lexicon.h"
#include "scanner/scan.h"

namespace pakto {

// How far the readers of bodies, here, may load from the
// first byte of their token: a token's longest text, then a step of a run
// (RUN_LOAD) that began before the limit, or the byte behind a quote or a
// "(" that stands before it.
constexpr int BODY_READ_FROM_START = MAX_TOKEN_LEN + RUN_LOAD;

// Reads the body of a string literal on one line from p, the byte behind
// its opening quote: true with p at its closing quote, or false with p at
// the first byte the reading leaves to its caller: `limit` (the literal is
// too long), a newline, or a NUL (the window's end, or a byte of the
// text's own, behind which the caller may read on). With `doubling`
// (Pascal) a doubled quote stands for one quote; both bytes stay.
inline bool read_string_body(byte_ptr& p, byte_ptr limit, unsigned char quote, bool doubling) {
  for (;;) {
    if (*p == quote) {
      if (!doubling || p[1] != quote) return true;
      ++p;  // the first of a doubled quote; the second is a byte of the text
    }
    if (p >= limit || *p == '\n' || *p == 0) return false;
    p = find_stop<false>(p + 1, limit, static_cast<char>(quote));
  }
}

// Whether the apostrophe at `start` opens a literal of many lines: "'''"
// and nothing but blanks and tabs behind it on its line (Delphi).
inline bool opens_triple_quoted(byte_ptr start) {
  if (start[1] != '\'' || start[2] != '\'') return false;
  return *skip_blanks_and_tabs(start + 3) == '\n';
}

// A reader stops behind the closer, at the newline (not taken), at the
// input's end, at `limit`, or, reading plain bytes only, at the first byte
// it leaves to its caller (`other`: a NUL, a byte from 0x80 up in a brace
// comment, an opener where comments nest).
enum class reader_stop : uint8_t { closer, newline, input_end, limit, other };
struct reader_end {
  byte_ptr at;
  reader_stop why;
};

// The next byte in [p, limit) that a comment of the form must look at: its
// closer's last byte, where comments nest its opener's first, a newline, a
// NUL and, in a brace comment, a byte from 0x80 up, which may begin a
// two-byte character; limit when there is none.
template <bool brace, bool nested>
inline byte_ptr find_comment_stop(byte_ptr p, byte_ptr limit) {
  if (brace)
    return nested ? find_either_or_high(p, limit, '{', '}') : find_stop<true>(p, limit, '}');
  return nested ? find_either(p, limit, '(', ')') : find_stop<false>(p, limit, ')');
}

// The piece of a brace or paren comment from `from` on, up to and
// including its closer or up to its newline. `text` is where the comment's
// text on this line begins, for the test of its bytes as UTF-8 (brace).
// Every rule of the two comment forms is here:
// - A brace comment closes at its first "}", unless that "}" is the trail
//   byte of a Shift-JIS pair and the text before it is no well-formed
//   UTF-8; such a "}" sets `closer_in_doubt`. Only a brace comment knows
//   trail bytes: its closer is a single byte.
// - A paren comment closes at a ")" whose "*" stands in this piece, at
//   `from` or behind, and is not the "*" of an opener: "(*)" stays open.
// - Where comments nest (`nested`: Modula-2, and Pascal in Free Pascal's
//   own modes), an opener makes `depth` one deeper and a closer one
//   shallower; the comment closes when it reaches 0. Flat, the other
//   form's bytes and an opener of the same form are text.
// - A NUL is a byte of the text's own (but at `input_end`).
// With `plain_only` the reader takes plain bytes only and stops at the
// first other one it meets (reader_stop::other) for its caller to read,
// with `depth` as it came in and `closer_in_doubt` untouched: the fast
// reading of the walk over plain tokens, which leaves the rest to the
// scanner.
// Past the byte it stops at it reads the rest of the run's step that found
// it, under RUN_LOAD bytes; behind a "(" the byte after it; nothing from
// limit + RUN_LOAD on.
template <bool brace, bool nested, bool plain_only>
inline reader_end read_comment_piece(byte_ptr text, byte_ptr from, byte_ptr input_end,
                                     byte_ptr limit, int& depth, bool& closer_in_doubt) {
  trail_flag trail;
  byte_ptr opener_star = nullptr;  // the "*" of the latest "(*" in this piece
  byte_ptr p = from;
  for (;;) {
    // Plain bytes up to the next one that may end the piece or begin a
    // two-byte character, in one step; a trail byte is read alone.
    if (!brace || plain_only || !trail.on) p = find_comment_stop<brace, nested>(p, limit);
    if (!plain_only && p == input_end) return {p, reader_stop::input_end};
    if (p >= limit) return {p, reader_stop::limit};
    const unsigned char c = *p++;
    // The closer first, the likeliest byte; then the newline, which ends
    // the piece whatever stands before it.
    if (brace) {
      if (c == '}' || (nested && c == '{')) {
        if (plain_only || !trail.on || is_well_formed_utf8(text, p - 1)) {
          if (c == '}' && (!nested || --depth == 0)) return {p, reader_stop::closer};
          if (c == '{') {
            if (plain_only) return {p - 1, reader_stop::other};
            ++depth;
          }
        } else {
          closer_in_doubt = true;
        }
      } else if (c == '\n') {
        return {p - 1, reader_stop::newline};
      } else if (plain_only) {
        return {p - 1, reader_stop::other};  // a NUL or a byte from 0x80 up
      }
      if (!plain_only) trail.step(c);
    } else if (c == ')') {
      if (p - 2 >= from && p[-2] == '*' && p - 2 != opener_star && (!nested || --depth == 0))
        return {p, reader_stop::closer};
    } else if (c == '\n') {
      return {p - 1, reader_stop::newline};
    } else if (nested && c == '(') {
      if (*p == '*') {
        if (plain_only) return {p - 1, reader_stop::other};
        ++depth;
        opener_star = p;
      }
    } else if (plain_only) {
      return {p - 1, reader_stop::other};  // a NUL
    }
  }
}

// The same for a comment of either form, chosen at run time.
template <bool plain_only>
__attribute__((always_inline)) inline reader_end read_comment_piece(
    comment_kind kind, bool nested, byte_ptr text, byte_ptr from, byte_ptr input_end,
    byte_ptr limit, int& depth, bool& closer_in_doubt) {
  if (kind == BRACE_COMMENT)
    return nested ? read_comment_piece<true, true, plain_only>(text, from, input_end, limit, depth,
                                                               closer_in_doubt)
                  : read_comment_piece<true, false, plain_only>(text, from, input_end, limit,
                                                                depth, closer_in_doubt);
  return nested ? read_comment_piece<false, true, plain_only>(text, from, input_end, limit, depth,
                                                              closer_in_doubt)
                : read_comment_piece<false, false, plain_only>(text, from, input_end, limit, depth,
                                                               closer_in_doubt);
}

// The end of a piece of a comment read by plain bytes only (above), the
// piece beginning at `start` (its opener, or the first byte of a later line
// of the comment), read from `from` at the comment's first level: the byte
// behind its closer (`closed`) or behind the newline that ends its line; or
// null when the piece is more than that, or longer than a token may be.
// Inline where it is called: the walk calls it for each piece it reads.
__attribute__((always_inline)) inline byte_ptr plain_piece_end(comment_kind kind, byte_ptr start,
                                                               byte_ptr from, bool nested,
                                                               bool& closed) {
  int depth = 1;
  bool in_doubt = false;  // never set: plain bytes hold no trail byte
  const reader_end end =
      read_comment_piece<true>(kind, nested, start, from, nullptr, start + MAX_TOKEN_LEN, depth,
                               in_doubt);
  closed = end.why == reader_stop::closer;
  if (closed) return end.at;
  return end.why == reader_stop::newline ? end.at + 1 : nullptr;
}

// The rest of a line, from `from` on: a line comment's text. A NUL is a
// byte of the text's own, read on behind, but with `plain_only`, which
// leaves it to the caller. Past its stop it reads as the comments' reader
// does: the rest of a run's step.
template <bool plain_only = false>
inline reader_end read_to_line_end(byte_ptr from, byte_ptr input_end, byte_ptr limit) {
  for (byte_ptr p = from;; ++p) {
    p = find_stop<false>(p, limit, '\n');
    if (!plain_only && p == input_end) return {p, reader_stop::input_end};
    if (p == limit) return {p, reader_stop::limit};
    if (*p == '\n') return {p, reader_stop::newline};
    if (plain_only) return {p, reader_stop::other};
  }
}

// The end of a line comment, "//" and the rest of its line, read from
// `start` by plain bytes only: the byte behind the newline that ends it, or
// null when a NUL stands before that newline or the comment is longer than
// a token may be.
inline byte_ptr plain_line_comment_end(byte_ptr start) {
  const reader_end end = read_to_line_end<true>(start + 2, nullptr, start + MAX_TOKEN_LEN);
  return end.why == reader_stop::newline ? end.at + 1 : nullptr;
}

// The rest of a literal on one line behind its opening `quote`, from `from`
// on; with `doubling`, a quote doubled stands for one and goes on. The walk
// over plain tokens reads the same body with read_string_body (above)
// and leaves every stop but the closer to the scanner; this reads on
// through a NUL byte of the text's own. Past its closing quote it reads
// the byte behind it (a doubled quote?) and the rest of a run's step.
inline reader_end read_quoted(byte_ptr from, byte_ptr input_end, byte_ptr limit, unsigned char quote,
                              bool doubling) {
  byte_ptr p = from;
  while (!read_string_body(p, limit, quote, doubling)) {
    if (p >= limit) return {p, reader_stop::limit};
    if (p == input_end) return {p, reader_stop::input_end};
    if (*p == '\n') return {p, reader_stop::newline};
    ++p;  // a NUL byte of the text's own
  }
  return {p + 1, reader_stop::closer};
}

// Literals that a prefix begins: "$" and its hex digits, and in Pascal the
// literals that "#", "&" and "%" begin with the byte behind them
// (begins_literal, lexicon.h). Each is the prefix and one run of bytes of
// a class, read to the run's end: unlike the bodies above, these readers
// have no limit, and read as the runs of scan.h do, up to the NUL behind
// the window at the latest. The caller holds the text to MAX_TOKEN_LEN.
struct prefixed_end {
  byte_ptr at;            // behind the literal
  token_kind kind;        // of its token
  diagnostic too_long;    // what a literal longer than a token may be stops the run with
};

// The first byte from p on that is no hexadecimal digit.
inline byte_ptr skip_hex_digits(byte_ptr p) {
  while (is_hex_digit(*p)) ++p;
  return p;
}

// A "$" at `dollar` and the hex digits behind it, possibly none.
inline byte_ptr read_hex_literal(byte_ptr dollar) { return skip_hex_digits(dollar + 1); }

// The literal that the "#", "&" or "%" at `start` begins, or the byte alone,
// a symbol, when the byte behind it begins none:
// - "#" a character code: "#" and digits ("#13"), "#$" and hex digits,
//   possibly none ("#$1B", "#$"), or "#&" or "#%" and digits, possibly none
//   ("#&33", "#%11011"): octal and binary digits are read as a run of
//   decimal digits, as those of "%101" are, and the code ends where its
//   digits end;
// - "&" a word: "&" and word bytes ("&begin", the octal "&17");
// - "%" a binary number: "%" and digits ("%1010").
inline prefixed_end read_prefixed_literal(bool modula, byte_ptr start) {
  const byte_role role = lexicon_of(modula).of[*start].role;
  if (!begins_literal(modula, static_cast<char>(*start), start[1]))
    return {start + 1, TOK_SYMBOL, diagnostic::none};
  if (role == ROLE_AMP_WORD)
    return {skip_word_bytes<true>(start + 1), TOK_WORD, diagnostic::string_too_long};  // Pascal
  if (role == ROLE_CHAR_CODE && start[1] == '$')
    return {read_hex_literal(start + 1), TOK_NUMBER, diagnostic::hex_number_too_long};
  const byte_ptr digits = start + 1 + (role == ROLE_CHAR_CODE && is_code_base(start[1]));
  return {skip_digits(digits), TOK_NUMBER, diagnostic::number_too_long};
}

// The literals of many lines. Both read from their opener at `start` to
// their closer, every byte between kept, newlines and NULs of the text's
// own included: the closer with `at` behind it, else `limit` (too long) or
// the input's end. Their lines are the scanner's to count.

// Delphi's: from "'''" at the end of a line (opens_triple_quoted) to the
// "'''" that begins a later line, blanks and tabs before it, whose
// indentation the compiler takes off every line. `limit` leaves room for
// a closer.
inline reader_end read_triple_quoted(byte_ptr start, byte_ptr input_end, byte_ptr limit) {
  byte_ptr p = start + 3;
  for (;;) {
    p = find_stop<false>(p, limit, '\n');
    if (p >= limit) return {p, reader_stop::limit};
    if (p == input_end) return {p, reader_stop::input_end};
    if (*p != '\n') {
      ++p;  // a NUL byte of the text's own
      continue;
    }
    p = skip_blanks_and_tabs(p + 1);
    if (p >= limit) return {p, reader_stop::limit};
    if (p == input_end) return {p, reader_stop::input_end};
    if (p[0] == '\'' && p[1] == '\'' && p[2] == '\'') return {p + 3, reader_stop::closer};
  }
}

// Free Pascal's multilinestrings: from a backtick to the next. A backtick
// right after a Shift-JIS lead byte may be its trail byte, which closes
// nothing, unless the text before it is well-formed UTF-8: the rule of the
// brace comments, whose closer is in the trail range too.
inline reader_end read_backtick_string(byte_ptr start, byte_ptr input_end, byte_ptr limit) {
  trail_flag trail;
  byte_ptr p = start + 1;
  for (;;) {
    if (p >= limit) return {p, reader_stop::limit};
    if (p == input_end) return {p, reader_stop::input_end};
    unsigned char c = *p++;
    if (c == '`' && (!trail.on || is_well_formed_utf8(start + 1, p - 1)))
      return {p, reader_stop::closer};
    trail.step(c);
    if (!trail.on) p = find_stop<true>(p, limit, '`');
  }
}

}  // namespace pakto
