// Steps shared by the scanners of one token: the save-and-advance step, and
// the bulk steps that take a run of plain bytes straight from the input
// block. A bulk step takes exactly what the byte-at-a-time loop around it
// would have taken; it stops before any byte that loop must look at.
#pragma once

#include <cstring>

#include "scanner/scanner.h"

namespace pakto {

// Appends lookahead to the token and reads the next character. Callers have
// checked the length limit where one applies.
inline void save_and_read() {
  token_text[token_len++] = static_cast<char>(lookahead);
  lookahead = read_char();
}

inline void save(int c) { token_text[token_len++] = static_cast<char>(c); }

// Takes into the token the bytes behind lookahead, in the current block,
// while they are (take_while) or are not (take_until) of class `cls`; at
// most `room` bytes. lookahead itself is left as it is.
template <bool while_in_class>
inline void take_run(uint16_t cls, int room) {
  const unsigned char* p = in_pos;
  const unsigned char* end = in_end;
  if (end - p > room) end = p + room;
  char* to = token_text + token_len;
  while (p != end && has_class(*p, cls) == while_in_class) *to++ = static_cast<char>(*p++);
  token_len = static_cast<int>(to - token_text);
  in_pos = p;
}
inline void take_while(uint16_t cls, int room) { take_run<true>(cls, room); }
inline void take_until(uint16_t cls, int room) { take_run<false>(cls, room); }

// Skips the bytes of class `cls` behind lookahead in the current block.
inline void skip_while(uint16_t cls) {
  const unsigned char* p = in_pos;
  while (p != in_end && has_class(*p, cls)) ++p;
  in_pos = p;
}

}  // namespace pakto
