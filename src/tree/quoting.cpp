/*
 * Names are escaped byte by byte into a new string, and an errno is turned into text through
 * strerror_r, whose result type picks the overload of text_of that reads it.
 */
#include "tree/quoting.h"

namespace pakto {

namespace {

bool needs_escape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }

void append_escape(std::string& to, unsigned char c) {
  static const char LETTERS[] = "abtnvfr";  // for the codes 7 to 13
  to += '\\';
  if (c == '\\') {
    to += '\\';
  } else if (c >= 7 && c <= 13) {
    to += LETTERS[c - 7];
  } else {
    // Three octal digits every time, so that a digit next in the name is not taken into the
    // escape: 0x1B gives 0, 3, 3.
    to += static_cast<char>('0' + (c >> 6));
    to += static_cast<char>('0' + ((c >> 3) & 7));
    to += static_cast<char>('0' + (c & 7));
  }
}

}  // namespace

std::string quoted_name(const std::string& name) {
  std::string quoted;
  quoted.reserve(name.size());
  // Unsigned, since a UTF-8 byte held in a signed char would be negative and pass for a control
  // byte.
  for (unsigned char c : name) {
    if (needs_escape(c))
      append_escape(quoted, c);
    else
      quoted += static_cast<char>(c);
  }
  return quoted;
}

}  // namespace pakto

#include <cstring>

namespace pakto {

namespace {

// strerror_r comes in two kinds; each returns where the text is.
[[maybe_unused]] const char* text_of(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}
// The pointer returned is what counts here: this kind may leave the buffer unused.
[[maybe_unused]] const char* text_of(const char* result, const char*) { return result; }

}  // namespace

std::string error_text(int error) {
  char buffer[256] = "";
  return text_of(::strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace pakto
