// The formatting pass's way of reading a text, for the tests that hold it
// to the scanner's: runs of the walk over plain tokens from the marks, the
// literals and comments the walk reads beside it, and between the runs the
// scanner's tokens.
#pragma once

#include "scanner/plain_tokens.h"
#include "scanner/scanner.h"

namespace pakto_test {

// `plain(token)` takes each of the walk's own tokens, `beside(token, kind)`
// each token read beside the walk, and `scanned()` reads the scanner's next
// token, returning false where the reading ends.
template <typename Plain, typename Beside, typename Scanned>
void walk_as_the_pass(pakto::scanner& s, Plain plain, Beside beside, Scanned scanned) {
  do {
    pakto::plain_walk walk;
    if (!pakto::begin_plain_walk(s, walk)) continue;
    pakto::plain_token token;
    pakto::token_kind kind;
    for (;;) {
      if (!walk.in_comment && pakto::next_plain_token(s.marks, walk, token)) {
        plain(token);
        if (pakto::is_mode_word(s, token) && pakto::notes_change_mode(s, token)) break;
      } else if (pakto::take_literal_beside(s, walk, true, token, kind)) {
        beside(token, kind);
      } else {
        break;
      }
    }
    pakto::end_plain_walk(s, walk);
  } while (scanned());
}

}  // namespace pakto_test
