// The kernels of the token path's first step: each sorts the bytes of
// whole blocks of 64 into the sets below, one mask of 64 bits per set and
// block (bit i: byte i of the block). They differ only in the instructions
// they use, and give the same masks; the best one the processor runs is
// chosen when the program starts.
#pragma once

#include <cstdint>
#include <iterator>

#include "scanner/marks.h"
#include "scanner/symbols.h"

namespace pakto {

// The sets, each a mask per block of 64 bytes, in the language of the
// kernel: what a byte is, and for the symbol characters what the byte
// behind it makes of them.
enum byte_set : int {
  SET_WORD,        // a letter, a digit or "_"; in Pascal a byte from 0x80 up
  SET_DIGIT,       // 0-9
  SET_BLANK,       // white space but the newline: blank, tab, VT, FF, CR
  SET_NEWLINE,
  // Bytes that begin what only the scanner reads: in either language NUL,
  // a byte from 0x80 up, an apostrophe and the first byte of a comment
  // opener; in Pascal "{", "#", "%", "&" and the backtick; in Modula-2 the
  // double quote.
  SET_SLOW,
  SET_PAIR,        // the first byte of a symbol of two characters
  SET_DOT_ALONE,   // a "." with no second "." behind it
  SET_HEX,         // Pascal: 0-9 A-F a-f, the digits a "$" takes; none in Modula-2
  SET_DOLLAR,      // Pascal: "$"; none in Modula-2
  BYTE_SET_COUNT
};

struct byte_sets {
  uint64_t of[BYTE_SET_COUNT];
};

// The bytes that begin a literal or a comment by themselves, as the
// scanner's dispatch reads them, but for Pascal's "$": a "$" and the hex
// digits behind it are a plain token, which the marks find from SET_DOLLAR
// and SET_HEX (marks.cpp).
inline constexpr char PASCAL_SLOW_BYTES[] = "#%&'{`";
inline constexpr char MODULA_SLOW_BYTES[] = "\"'";

// The classes of a byte that a kernel reads from two tables of sixteen
// bytes, one by each half of the byte, as the bits both entries have: each
// class is a rectangle of low halves and high halves (or two, A-O and P-Z).
enum : uint8_t {
  CLASS_LETTER_A_O = 1 << 0,  // A-O a-o
  CLASS_LETTER_P_Z = 1 << 1,  // P-Z p-z
  CLASS_UNDERSCORE = 1 << 2,
  CLASS_CONTROL_WHITE = 1 << 3,  // tab, newline, VT, FF, CR
  CLASS_SPACE = 1 << 4,
  CLASS_HEX_LETTER = 1 << 6,  // A-F a-f
  CLASS_DIGIT = 1 << 7,  // the top bit: a byte's mask needs no test
};
struct byte_class_lookup {
  uint8_t by_low[16] = {};
  uint8_t by_high[16] = {};
  constexpr byte_class_lookup() {
    put(CLASS_LETTER_A_O, 1, 15, 4), put(CLASS_LETTER_A_O, 1, 15, 6);
    put(CLASS_LETTER_P_Z, 0, 10, 5), put(CLASS_LETTER_P_Z, 0, 10, 7);
    put(CLASS_UNDERSCORE, 15, 15, 5);
    put(CLASS_CONTROL_WHITE, 9, 13, 0);
    put(CLASS_SPACE, 0, 0, 2);
    put(CLASS_HEX_LETTER, 1, 6, 4), put(CLASS_HEX_LETTER, 1, 6, 6);
    put(CLASS_DIGIT, 0, 9, 3);
  }

 private:
  constexpr void put(uint8_t bit, int low_from, int low_to, int high) {
    for (int low = low_from; low <= low_to; ++low) by_low[low] |= bit;
    by_high[high] |= bit;
  }
};
inline constexpr byte_class_lookup BYTE_CLASSES{};

// Tables of sixteen bytes, looked up by the low half of a byte, that tell
// the symbol characters from 0x20 to 0x3F (the high half 2 or 3) apart in
// one language. A pair is found from a bit of the first byte's entry and
// the same bit of the second byte's: one bit for each character that ends
// a pair, one for each that ends a comment opener. A pair of characters
// outside that range ("@@") is told by comparing both bytes, one compare
// each, as are the slow bytes outside 0x20 to 0x2F ("{").
struct symbol_lookup {
  uint8_t first[2][16] = {};   // by the high half 2 or 3: the pairs and openers a byte begins
  uint8_t second[2][16] = {};  // the ones it ends
  // The bytes that are slow by themselves (NUL, the bytes from 0x80 up and
  // the slow bytes of the language), as the bits both entries have, one
  // bit for each high half that holds one: a byte is slow when its two
  // entries share a bit.
  uint8_t slow_by_low[16] = {};
  uint8_t slow_by_high[16] = {};
  uint8_t pair_bits = 0;
  uint8_t opener_bits = 0;
  // The pairs told byte by byte: a symbol pair, or a comment opener.
  struct wide_pair {
    char first = 0, second = 0;
    bool opener = false;
  };
  wide_pair wide_pairs[4] = {};
  int wide_pair_count = 0;
  bool fits = true;  // the tables hold every character, in eight bits

  explicit constexpr symbol_lookup(bool modula) {
    char ends[8] = {};
    int count = 0;
    for (int opener = 0; opener < 2; ++opener) {
      const int before = count;
      const symbol_pair* list = opener ? COMMENT_OPENERS : TWO_CHARACTER_SYMBOLS;
      const std::size_t n = opener ? std::size(COMMENT_OPENERS) : std::size(TWO_CHARACTER_SYMBOLS);
      for (std::size_t k = 0; k < n; ++k) {
        const symbol_pair& pair = list[k];
        if (!holds_in(pair.modes, modula)) continue;
        if (!in_tables(pair.first) || !in_tables(pair.second)) {
          if (wide_pair_count == 4) {
            fits = false;
            return;
          }
          wide_pairs[wide_pair_count++] = {pair.first, pair.second, opener != 0};
          continue;
        }
        int bit = before;
        while (bit < count && ends[bit] != pair.second) ++bit;
        if (bit == count) {
          if (count == 8) {
            fits = false;
            return;
          }
          ends[count++] = pair.second;
        }
        put(first, pair.first, bit);
        put(second, pair.second, bit);
        (opener ? opener_bits : pair_bits) |= static_cast<uint8_t>(1u << bit);
      }
    }
    put_slow(0);  // the NUL behind the window's end, and any other
    for (int c = 0x80; c < 0x100; ++c) put_slow(c);
    for (const char* c = modula ? MODULA_SLOW_BYTES : PASCAL_SLOW_BYTES; *c != 0; ++c)
      put_slow(static_cast<unsigned char>(*c));
  }

 private:
  static constexpr bool in_tables(char c) {
    const int high = static_cast<unsigned char>(c) >> 4;
    return high == 2 || high == 3;
  }
  // A slow byte: the bit of its high half, which the bytes from 0x80 up
  // share (each of their low halves is slow with each of their highs).
  constexpr void put_slow(int c) {
    const int high = c >> 4;
    int& bit = slow_bits_of_high[high < 8 ? high : 8];
    if (bit == 0) {
      if (slow_bits_used == 8) {
        fits = false;
        return;
      }
      bit = 1 << slow_bits_used++;
    }
    slow_by_low[c & 15] |= static_cast<uint8_t>(bit);
    slow_by_high[high] |= static_cast<uint8_t>(bit);
  }
  int slow_bits_of_high[9] = {};
  int slow_bits_used = 0;
  constexpr void put(uint8_t (&table)[2][16], char c, int bit) {
    const int high = static_cast<unsigned char>(c) >> 4;
    if (high != 2 && high != 3) fits = false;
    table[high & 1][c & 15] |= static_cast<uint8_t>(1u << bit);
  }
};
inline constexpr symbol_lookup PASCAL_LOOKUP{false};
inline constexpr symbol_lookup MODULA_LOOKUP{true};
static_assert(PASCAL_LOOKUP.fits && MODULA_LOOKUP.fits,
              "the symbol characters fit the tables of sixteen bytes");

// A kernel (set_kernel, marks.h) gives the sets of `blocks` blocks of 64
// bytes from `from` on, in one language; it reads them and the byte behind.
void sets_portable(const unsigned char* from, int blocks, bool modula, byte_sets* out);
#if defined(__x86_64__) && !defined(PAKTO_PORTABLE)
#define PAKTO_X86_KERNELS 1
void sets_sse2(const unsigned char* from, int blocks, bool modula, byte_sets* out);
void sets_avx2(const unsigned char* from, int blocks, bool modula, byte_sets* out);
#else
#define PAKTO_X86_KERNELS 0
#endif

}  // namespace pakto
