// The comments pakto -s keeps, as README.md and pakto.1 give the rule: the
// one reading of it on the test side, for the round trip and the fuzz
// target alike, decided from each whole comment's own bytes and never by
// the program's code.
#pragma once

#include <cstddef>
#include <string>

namespace reference {

// A comment is dropped under -s unless it is longer than this, all its
// lines together.
constexpr std::size_t LONGEST_DROPPED_COMMENT = 65536;

// Whether -s keeps the comment whose pieces, joined, are `whole` (a line
// comment with or without its newline). It stays when it is
// - a compiler directive: it begins with "{$" or "(*$";
// - a legal notice: its text holds "copyright", "licence" or "license" in
//   any letter case, or its opener is followed by "!" ("{!", "(*!", "//!");
// - a comment whose end is in doubt: read flat (`read_nested` false), a
//   brace comment that holds a "{" behind its opener, or a paren comment
//   that holds a "(*" behind its own, which opens a nested comment in Free
//   Pascal's own modes; or, flat or nested, a brace comment that holds a
//   "{" or "}" that pakto took for the second byte of a Shift-JIS
//   character, which a reader that knows no Shift-JIS takes for an opener
//   or a closer;
// - longer than LONGEST_DROPPED_COMMENT bytes.
bool strip_keeps(const std::string& whole, bool read_nested);

}  // namespace reference
