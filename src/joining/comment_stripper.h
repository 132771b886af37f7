// Which comments stay when comments are stripped (-s). A comment stays, byte
// for byte and every piece of it, when it is
//   - a compiler directive: it begins "{$" or "(*$";
//   - a legal notice: its text holds "copyright", "licence" or "license" in
//     any letter case, or its opener is followed right away by "!" ("{!",
//     "(*!", "//!"): a licence may require the notice to travel with the code;
//   - a comment whose end is in doubt: a "}" in it that the scanner took for
//     the second byte of a Shift-JIS character, which a compiler that knows
//     no Shift-JIS takes for the closer, or, where comments nest, a "{" so
//     taken, which such a compiler takes for a nested opener (the scanner
//     tells both as `closer_in_doubt`); or, while comments are read flat,
//     an opener of its own kind in it (a "{" in a brace comment, a "(*" in
//     a paren comment), which opens a nested comment in Free Pascal's own
//     modes, so that the comment ends only at a later closer. Kept whole,
//     the text reads as the same program either way. Where comments are
//     read nested and no such byte is in doubt, the scanner has found the
//     closer the compiler finds.
// Every other comment goes as white space would. A line comment is a whole
// comment: the comment after it is decided by its own first bytes.
//
// A notice or a doubtful closer may stand on any line of a long comment, so
// the pieces of a comment that is not decided by its first piece are held
// until it ends. Should a comment hold more than HOLD_LIMIT bytes, it is
// kept: keeping is always safe, and memory stays bounded.
#pragma once

#include <cstring>

#include "scanner/scanner.h"

namespace pakto {

constexpr int HOLD_LIMIT = 65536;

// What the stripper looks for in the text of a piece: a word of a legal
// notice, a "{" and a "(*". The text may be read 18 bytes behind its end,
// as a token's text in the scanner's input window may.
struct piece_facts {
  bool notice = false;
  bool brace = false;  // not told once a notice is found
  bool paren = false;  // likewise
};
piece_facts read_piece(const char* text, int len);

struct comment_stripper {
  enum class verdict : uint8_t {
    pass,     // pass this piece on now
    drop,     // leave it out, and the pieces held before it
    hold,     // hold it until the comment ends
    release,  // the comment stays: pass on the held pieces, this one the last
  };

  // What to do with the next comment piece: its kind tells whether the
  // comment goes on, `reading` what the scanner found in it.
  verdict take(token_kind kind, const char* text, int len, comment_reading reading);

  // The stream ended in a comment (in the notes behind the program, or at a
  // failed read): what is held goes, as the rest of the comment would.
  void end_stream() {
    inside = keeping = false;
    held_len = 0;
  }

  // The held pieces, in order, with their kinds; then forgets them.
  template <typename piece_sink>
  void release_held(piece_sink&& put);

  bool inside = false;   // the last piece left its comment open
  bool keeping = false;  // ...and the comment stays
  bool brace = false;    // ...and it is a brace comment
  bool paren = false;    // ...or a paren comment
  token_kind first_kind = TOK_COMMENT_OPEN;
  int held_len = 0;      // bytes held, every piece but the last ending in a newline
  char held[HOLD_LIMIT + MAX_TOKEN_LEN];

 private:
  // Holds the piece; `stays`: the comment is known to stay.
  verdict hold(const char* text, int len, bool goes_on, bool stays);
  bool stays(comment_reading reading, piece_facts facts) const;
};

template <typename piece_sink>
void comment_stripper::release_held(piece_sink&& put) {
  const char* p = held;
  const char* end = held + held_len;
  token_kind kind = first_kind;
  while (p < end) {
    const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* piece_end = newline ? static_cast<const char*>(newline) + 1 : end;
    if (newline == nullptr) kind = TOK_COMMENT;  // the closing piece
    put(kind, p, static_cast<int>(piece_end - p));
    kind = TOK_COMMENT_OPEN;
    p = piece_end;
  }
  held_len = 0;
}

}  // namespace pakto
