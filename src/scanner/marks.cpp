// The rules that make the marks from the sets of bytes: where a plain
// token begins, where it ends, and which tokens are slow. Every rule works
// on whole masks, 64 bytes at once; what a rule needs of the bytes behind
// a block (the second byte of a pair, the rest of a run) comes from the
// next block's sets and from carries between blocks.
#include "scanner/marks.h"

#include "scanner/kernels.h"

namespace pakto {

namespace {

// a + b + carry, with the carry out left in carry.
inline uint64_t add_with_carry(uint64_t a, uint64_t b, uint64_t& carry) {
  uint64_t sum;
  const bool first = __builtin_add_overflow(a, b, &sum);
  const bool second = __builtin_add_overflow(sum, carry, &sum);
  carry = first | second;
  return sum;
}

// What one block leaves to the next.
struct carries {
  uint64_t word = 0;       // its last byte continues an identifier
  uint64_t pair = 0;       // its last byte begins a pair of symbol characters
  uint64_t digits = 0;     // a run of digits goes on into the next block
  uint64_t newline = 0;    // its last byte is a newline
  uint64_t blank_run = 0;  // a run of blanks behind a newline goes on
  uint64_t white_run = 0;  // a run of white space behind a blank line goes on
  uint64_t dollar = 0;     // its last byte is a "$"
  uint64_t hex_run = 0;    // a run of hex digits behind a "$" goes on
};

template <bool blank_lines, bool modula>
void mark_block(window_marks& marks, int k, const uint64_t* sets, const uint64_t* next,
                carries& carry) {
  const uint64_t word = sets[SET_WORD];
  const uint64_t digit = sets[SET_DIGIT];
  const uint64_t white = sets[SET_BLANK] | sets[SET_NEWLINE];

  // Tokens: a run of word bytes, a pair of symbol characters, or any other
  // byte but white space alone. The second byte of a pair begins nothing.
  const uint64_t pair = sets[SET_PAIR];
  const uint64_t second = (pair << 1) | carry.pair;
  carry.pair = pair >> 63;
  // Pascal's "$" takes the hex digits behind it: the run of word bytes
  // right behind a "$" begins no token of its own.
  const uint64_t behind_dollar = modula ? 0 : (sets[SET_DOLLAR] << 1) | carry.dollar;
  if (!modula) carry.dollar = sets[SET_DOLLAR] >> 63;
  const uint64_t word_start = word & ~((word << 1) | carry.word) & ~behind_dollar;
  carry.word = word >> 63;
  const uint64_t starts = word_start | (~(word | white) & ~second);

  // Slow: the bytes that begin comments and literals, and a pair whose
  // second byte begins another pair ("<<=", "..."), which the scanner reads
  // from the left.
  uint64_t slow = sets[SET_SLOW];
  slow |= pair & ((pair >> 1) | (next[SET_PAIR] << 63));

  // A number is plain only as a run of digits that ends the token: a letter
  // behind its digits (an exponent, a suffix, "12abc") is in its run, and a
  // "." behind them not followed by another (a fraction, a Modula-2 real)
  // makes its last digit slow. The byte behind every run of digits that
  // begins a token is found by adding the run's first bit to the run.
  const uint64_t behind_digits = add_with_carry(digit, word_start & digit, carry.digits) & ~digit;
  slow |= behind_digits & word;
  // A "$" literal ends where its hex digits end: a word byte there ("$1G",
  // "$x") goes on the token of the marks, which is slow.
  if (!modula) {
    const uint64_t hex = sets[SET_HEX];
    const uint64_t behind_hex =
        (add_with_carry(hex, behind_dollar & hex, carry.hex_run) & ~hex) | (behind_dollar & ~hex);
    slow |= behind_hex & word;
  }
  const uint64_t fraction = behind_digits & sets[SET_DOT_ALONE];
  slow |= fraction >> 1;
  if (fraction & 1u) marks.slow[k - 1] |= uint64_t{1} << 63;  // k > 0: no run ends at the base

  // With blank lines kept, the token after a blank line is slow: the
  // scanner reports the line. A newline ends a blank line when only blanks
  // stand between it and the newline before it; the token after it is the
  // first byte behind its run of white space.
  if (blank_lines) {
    const uint64_t blank = sets[SET_BLANK];
    const uint64_t newline = sets[SET_NEWLINE];
    const uint64_t line_start = (newline << 1) | carry.newline;
    carry.newline = newline >> 63;
    const uint64_t reached =
        (add_with_carry(blank, line_start & blank, carry.blank_run) & ~blank) | (line_start & ~blank);
    const uint64_t blank_line_end = reached & newline;
    slow |= add_with_carry(white, blank_line_end, carry.white_run) & ~white;
  }

  marks.starts[k] = starts;
  marks.bounds[k] = starts | white;
  marks.slow[k] = slow;
  marks.newlines[k] = sets[SET_NEWLINE];
}

// Blocks are sorted this many at a time, and one more, whose sets the last
// of them looks into; those sets are the first of the next chunk's, kept
// rather than sorted again.
constexpr int CHUNK_BLOCKS = 32;

template <bool blank_lines, bool modula>
void mark_blocks(window_marks& marks, const unsigned char* from, int blocks, set_kernel kernel) {
  byte_sets sets[CHUNK_BLOCKS + 1];
  carries carry;
  kernel(from, 1, modula, sets);
  for (int done = 0; done < blocks; done += CHUNK_BLOCKS) {
    const int n = blocks - done < CHUNK_BLOCKS ? blocks - done : CHUNK_BLOCKS;
    kernel(from + 64 * (done + 1), n, modula, sets + 1);
    for (int b = 0; b < n; ++b)
      mark_block<blank_lines, modula>(marks, done + b, sets[b].of, sets[b + 1].of, carry);
    sets[0] = sets[n];
  }
}

}  // namespace

void mark_window(window_marks& marks, const input_window& in, mark_options options,
                 set_kernel kernel) {
  // Every byte up to the end's NUL, which bounds the last token.
  const int blocks = static_cast<int>((in.end - in.pos) / 64) + 1;
  if (options.modula_mode) {
    if (options.blank_lines)
      mark_blocks<true, true>(marks, in.pos, blocks, kernel);
    else
      mark_blocks<false, true>(marks, in.pos, blocks, kernel);
  } else if (options.blank_lines) {
    mark_blocks<true, false>(marks, in.pos, blocks, kernel);
  } else {
    mark_blocks<false, false>(marks, in.pos, blocks, kernel);
  }
  marks.base = in.pos;
  marks.fill = in.fills;
}

}  // namespace pakto
