// Steps shared by the scanners of one token: the save-and-advance step and
// the setting of a fixed text.
#pragma once

#include "scanner/scanner.h"

namespace pakto {

// Appends lookahead to the token and reads the next character. Callers have
// checked the length limit where one applies.
inline void save_and_read() {
  token_text[token_len++] = static_cast<char>(lookahead);
  lookahead = read_char();
}

inline void save(int c) { token_text[token_len++] = static_cast<char>(c); }

}  // namespace pakto
