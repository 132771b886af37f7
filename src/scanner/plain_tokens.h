// Stage 2 of the token path, the scanner's side: the plain tokens of code
// read straight from the marks of the window (marks.h), one bit test and
// a count of zeros a token. A walk takes tokens while they are plain and
// stops at the first that is not, or at the end of what the window holds
// for sure; the scanner then reads on from behind the last token taken,
// so that every token the walk leaves is read by the one definition of its
// rules.
#pragma once

#include <cstdint>
#include <cstring>

#include "scanner/lexicon.h"
#include "scanner/scanner.h"

namespace pakto {

// The longest plain token: its bytes are copied in one fixed move of this
// many, which the window's slack and the layout's line allow for.
constexpr int PLAIN_TOKEN_MAX = 32;
// How far the walk reads from the first byte of a plain token: the four of
// its key. The marks are read a word of eight bytes from a token's bit,
// within the marks of the window and the words behind them.
constexpr int PLAIN_KEY_READ = 4;

// Where a walk over the marks stands. The marks themselves, the base and
// the limit of the walk, stay in the scanner: the loop that walks has
// few registers to spare. The starts not yet walked of one word of the
// marks are kept as they are, a bit cleared for each token taken: the next
// token is the lowest bit, found with no load on the way from one token to
// the next.
struct plain_walk {
  std::size_t began = 0;     // the offset the walk began at
  std::size_t taken_to = 0;  // behind the last token taken
  std::size_t word = 0;      // the word of the starts that `ahead` is of
  uint64_t ahead = 0;        // its starts from the next token on
  // A brace comment read beside the walk goes on in the next line, which
  // begins at taken_to; it opened at comment_at.
  bool in_comment = false;
  comment_kind comment = NO_COMMENT;
  std::size_t comment_at = 0;
};

// The first three bytes of a word, folded to lower case, as one number in
// the byte order of memory; a word of two or three letters is told by one
// compare with the number of its letters ("of", "end", "asm").
constexpr uint32_t word_key(char a, char b, char c) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8;
#else
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16;
#endif
}
constexpr uint32_t OF_KEY = word_key('o', 'f', 0);
constexpr uint32_t END_KEY = word_key('e', 'n', 'd');
constexpr uint32_t ASM_KEY = word_key('a', 's', 'm');
constexpr uint32_t NO_KEY = ~uint32_t{0};  // the key of no token

// The bytes of a token's key, by its length: two or three, or none.
struct key_masks {
  uint32_t of[PLAIN_TOKEN_MAX + 1] = {};
  constexpr key_masks() {
    of[2] = word_key('\xFF', '\xFF', 0);
    of[3] = word_key('\xFF', '\xFF', '\xFF');
  }
};
inline constexpr key_masks KEY_MASKS{};

struct plain_token {
  const char* text;
  int len;
  uint32_t key;  // of a token of two or three bytes, in lower case; 0 for the others
};

// Begins a walk at the scanner's next byte, when the scanner stands in
// plain code between two tokens (the program's code or the notes behind
// it, no newline seen since the last token) and the next
// token is plain, which stage 1 must agree begins there. Makes the marks
// first if the window has moved. False when there is nothing to walk.
bool begin_plain_walk(scanner& s, plain_walk& walk);

// Ends the walk: the scanner reads on behind the last token taken, with
// the lines it passed counted.
void end_plain_walk(scanner& s, const plain_walk& walk);

namespace plain_detail {
// The bits of the marks from `at` on, as many as one read of eight bytes
// gives: BITS_FROM or more, the rest zero.
constexpr std::size_t BITS_FROM = 57;
inline uint64_t bits_from(const uint64_t* words, std::size_t at) {
  uint64_t bits;
  std::memcpy(&bits, reinterpret_cast<const unsigned char*>(words) + (at >> 3), 8);
  return bits >> (at & 7);
}
// A token runs to the next bound behind its start; a bound this far on
// stands for those further away (within BITS_FROM of the start).
constexpr unsigned FAR_BOUND = 40;
static_assert(PLAIN_TOKEN_MAX < FAR_BOUND && FAR_BOUND < BITS_FROM,
              "a token cut at the far bound is longer than a plain token");
}  // namespace plain_detail

// The starts of a word of the marks that a walk may take: those before
// its limit.
inline uint64_t walkable_starts(const window_marks& marks, std::size_t word) {
  return word < marks.walk_last_word ? marks.starts[word] : marks.walk_last_starts;
}

// The next token of the walk over the scanner's marks, if it is plain:
// true and the token, or false when the walk must stop before it.
__attribute__((always_inline)) inline bool next_plain_token(const window_marks& marks,
                                                            plain_walk& walk, plain_token& token) {
  // The white space between two tokens is seldom longer than the rest of
  // a word of marks; a word with no start left is stepped over.
  // Only the starts before the walk's limit are ever in `ahead`.
  while (__builtin_expect(walk.ahead == 0, 0)) {
    if (++walk.word > marks.walk_last_word) return false;
    walk.ahead = walkable_starts(marks, walk.word);
  }
  const std::size_t at = walk.word * 64 + static_cast<std::size_t>(__builtin_ctzll(walk.ahead));
  // The token runs to the next bound behind its start; it is slow when a
  // slow byte lies in it, or when it is longer than PLAIN_TOKEN_MAX, which
  // the bit at that place stands for. No start lies inside a token: the
  // next token is the next start.
  const uint64_t bounds =
      plain_detail::bits_from(marks.bounds, at) | uint64_t{1} << plain_detail::FAR_BOUND;
  const unsigned len = static_cast<unsigned>(__builtin_ctzll(bounds >> 1)) + 1;
  const uint64_t slow = plain_detail::bits_from(marks.slow, at) | uint64_t{1} << PLAIN_TOKEN_MAX;
  if (__builtin_expect((slow & ((uint64_t{1} << len) - 1)) != 0, 0)) return false;
  token.text = reinterpret_cast<const char*>(marks.base + at);
  token.len = static_cast<int>(len);
  uint32_t first_four;
  std::memcpy(&first_four, token.text, 4);
  token.key = (first_four | word_key(0x20, 0x20, 0x20)) & KEY_MASKS.of[len];
  walk.ahead &= walk.ahead - 1;
  walk.taken_to = at + len;
  return true;
}

// The string literal, the comment, the character code, the "&" word or
// the "%" number that the walk stopped before (or the "#", "&" or "%"
// alone, a symbol), read beside the walk (readers.h) when it holds nothing
// the scanner must weigh: true with the token, its kind, and the walk
// behind it; false when the scanner is to read it. Behind a token of code
// the walk reads on only where the marks have the bound of a token
// ("#13abc" has none: the marks read "13abc" as one run, which the scanner
// reads apart). A brace comment comes a line at a time, as the scanner's
// pieces do: while the walk is in one
// (plain_walk::in_comment), the next piece is its next line; without
// `pieces`, only the comments that close on their line are taken (the
// comment stripper takes them whole). Anything right behind a blank line
// that is kept is the scanner's, which reports the line.
bool take_literal_beside(scanner& s, plain_walk& walk, bool pieces, plain_token& token,
                         token_kind& kind);

// Pascal's "asm" and "end" change how the scan goes on (an assembler block;
// the "." that may end the program): a plain token that is one of them is
// a mode word, which the scanner must note.
inline bool is_mode_word(const scanner& s, const plain_token& token) {
  return (token.key == s.mode_word_keys[0]) | (token.key == s.mode_word_keys[1]);
}

// Notes a mode word; true when the walk must stop behind it, the scanner
// having left plain code.
bool notes_change_mode(scanner& s, const plain_token& token);

}  // namespace pakto
