// Every kernel sorts bytes into the same sets, and each set holds what its
// name says: the sets are read here byte by byte, from the scanner's own
// tables, not from any kernel.
#include "scanner/kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using pakto::byte_sets;
using pakto::set_kernel;

// Checks each kernel the processor can run against masks worked out one byte at a time. Both tests
// hand a byte string to check_kernels, which pads it, runs every kernel in both languages and
// compares each block's mask with the answers of in_set. The name serves only the failure message.
struct named_kernel {
  const char* name;
  set_kernel kernel;
};

// The kernels this processor runs.
std::vector<named_kernel> kernels() {
  std::vector<named_kernel> all{{"portable", pakto::sets_portable}};
#if PAKTO_X86_KERNELS
  all.push_back({"sse2", pakto::sets_sse2});
  __builtin_cpu_init();
  // Asked at run time, since calling the AVX2 kernel on a processor without it would stop the
  // program on an illegal instruction.
  if (__builtin_cpu_supports("avx2")) all.push_back({"avx2", pakto::sets_avx2});
#endif
  return all;
}

bool in_set(int set, unsigned char c, unsigned char next, bool modula) {
  switch (set) {
    case pakto::SET_WORD:
      return pakto::is_word_byte(modula, c);
    case pakto::SET_DIGIT:
      return pakto::is_ascii_digit(c);
    case pakto::SET_BLANK:
      return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
    case pakto::SET_NEWLINE:
      return c == '\n';
    case pakto::SET_SLOW:
      // The test for 0 must come before strchr, which finds the terminating NUL and would answer
      // non-null for it.
      return c == 0 || c >= 0x80 || c == '\'' ||
             (modula ? c == '"' : std::strchr("{#%&`", c) != nullptr) ||
             pakto::opens_comment(modula, static_cast<char>(c), next);
    case pakto::SET_PAIR:
      return pakto::forms_symbol_pair(modula, static_cast<char>(c), next);
    case pakto::SET_DOT_ALONE:
      return c == '.' && next != '.';
    case pakto::SET_HEX:
      return !modula && c != 0 && std::strchr("0123456789ABCDEFabcdef", c) != nullptr;
    case pakto::SET_DOLLAR:
      return !modula && c == '$';
  }
  // A set added to byte_set without a case here is expected to be empty.
  return false;
}

// The bytes, a block of slack behind them for the kernels to read.
std::vector<unsigned char> padded(const std::vector<unsigned char>& bytes) {
  std::vector<unsigned char> buffer(bytes);
  // For 100 bytes this gives 192: two blocks to sort, and one of zeros behind them.
  buffer.resize((bytes.size() / 64 + 2) * 64, 0);
  return buffer;
}

void check_kernels(const std::vector<unsigned char>& bytes, const std::string& what) {
  const std::vector<unsigned char> buffer = padded(bytes);
  // The padding in the last block is checked too, so empty input still makes one block, all NUL.
  const int blocks = static_cast<int>(bytes.size() / 64) + 1;
  for (bool modula : {false, true}) {
    for (const named_kernel& k : kernels()) {
      std::vector<byte_sets> sets(static_cast<std::size_t>(blocks));
      k.kernel(buffer.data(), blocks, modula, sets.data());
      for (int b = 0; b < blocks; ++b) {
        for (int set = 0; set < pakto::BYTE_SET_COUNT; ++set) {
          uint64_t want = 0;
          for (int i = 0; i < 64; ++i) {
            // For byte 63 of a block, at + 1 is the next block's first byte; behind the last block
            // it is the slack's zero.
            const std::size_t at = static_cast<std::size_t>(64 * b + i);
            if (in_set(set, buffer[at], buffer[at + 1], modula)) want |= uint64_t{1} << i;
          }
          ASSERT_EQ(sets[static_cast<std::size_t>(b)].of[set], want)
              << k.name << " kernel, " << (modula ? "Modula-2" : "Pascal") << ", set " << set
              << ", block " << b << " of " << what;
        }
      }
    }
  }
}

TEST(Kernels, EveryByteBeforeEveryByte) {
  std::vector<unsigned char> pairs;
  for (int c = 0; c < 256; ++c)
    for (int next = 0; next < 256; ++next) {
      pairs.push_back(static_cast<unsigned char>(c));
      pairs.push_back(static_cast<unsigned char>(next));
    }
  check_kernels(pairs, "every pair of bytes");
}

TEST(Kernels, RandomBytesAndRandomSymbols) {
  std::mt19937 random(24);
  const std::string symbols = "(*)+-./:;<=>{}#$%&'\"_ \n\t09azAZ^@[]";
  for (int round = 0; round < 50; ++round) {
    // Lengths run from 0 to 432 bytes (round 48: 64 * 6 + 48), so symbols can also fall across
    // block edges.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(64 * (round % 7) + round));
    for (unsigned char& c : bytes)
      c = round % 2 ? static_cast<unsigned char>(random())
                    : static_cast<unsigned char>(symbols[random() % symbols.size()]);
    check_kernels(bytes, "random round " + std::to_string(round));
  }
}

}  // namespace
