#include "scanner/lexicon.h"
#include "scanner/scan.h"

namespace pakto {

namespace {

constexpr uint8_t class_bits_of(int c) {
  uint8_t cls = 0;
  bool upper = c >= 'A' && c <= 'Z';
  bool lower = c >= 'a' && c <= 'z';
  bool digit = c >= '0' && c <= '9';
  if ((c >= 0x09 && c <= 0x0D) || c == ' ' || c == 0) cls |= CC_SPACE_OR_NUL;
  if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') cls |= CC_BLANK;
  // The identifier bytes of Modula-2, which Pascal's hold; Pascal's bytes
  // from 0x80 up are CC_HIGH.
  const unsigned char b = static_cast<unsigned char>(c);
  if (is_word_byte(true, b)) cls |= CC_WORD;
  if (begins_word(true, b)) cls |= CC_WORD_START;
  if (digit) cls |= CC_DIGIT | CC_HEX;
  if ((upper || lower) && ((c | 0x20) <= 'f')) cls |= CC_HEX;
  if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) cls |= CC_LEAD;
  if (c >= 0x80) cls |= CC_HIGH;
  return cls;
}

constexpr std::array<uint8_t, 256> make_table() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<unsigned>(c)] = class_bits_of(c);
  return table;
}

}  // namespace

const std::array<uint8_t, 256> char_class = make_table();

bool is_well_formed_utf8(byte_ptr from, byte_ptr to) {
  for (byte_ptr p = from; p < to;) {
    unsigned char c = *p++;
    if (c < 0x80) continue;
    // The length of the sequence, and the range of its second byte, which
    // rules out overlong forms, surrogates and code points above U+10FFFF.
    int more;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Tested before the bytes are read, so a sequence cut off by `to` fails: E2 82 leaves one byte
    // where two are due.
    if (to - p < more) return false;
    if (*p < low || *p > high) return false;
    for (int i = 1; i < more; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += more;
  }
  return true;
}

}  // namespace pakto
