#include "scanner/scanner.h"

namespace pakto {

namespace {

constexpr uint16_t classify(int c) {
  uint16_t cls = 0;
  bool upper = c >= 'A' && c <= 'Z';
  bool lower = c >= 'a' && c <= 'z';
  bool digit = c >= '0' && c <= '9';
  bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  bool reader_must_see = c == '\r' || c == 0x1A;
  if ((c >= 0x09 && c <= 0x0D) || c == ' ') cls |= CC_SPACE;
  if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') cls |= CC_BLANK;
  if (upper || lower) cls |= CC_LETTER | CC_WORD | CC_WORD_START;
  if (digit) cls |= CC_DIGIT | CC_HEX | CC_WORD;
  if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) cls |= CC_HEX;
  if (c == '_') cls |= CC_WORD | CC_WORD_START;
  if (lead) cls |= CC_LEAD;
  bool ends_any = c == '\n' || reader_must_see;
  if (ends_any || lead || c == '}') cls |= CC_STOP_BRACE;
  if (ends_any || c == ')') cls |= CC_STOP_PAREN;
  if (ends_any || lead || c == '\'') cls |= CC_STOP_APOSTROPHE;
  if (ends_any || lead || c == '"') cls |= CC_STOP_QUOTE;
  return cls;
}

constexpr std::array<uint16_t, 257> make_table() {
  std::array<uint16_t, 257> table{};  // entry 0: end of input
  for (int c = 0; c < 256; ++c) table[static_cast<unsigned>(c + 1)] = classify(c);
  return table;
}

}  // namespace

const std::array<uint16_t, 257> char_class = make_table();

}  // namespace pakto
