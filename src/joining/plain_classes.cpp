// The classes of plain tokens, from the classes of the scanner's tokens.
#include "joining/joining.h"

namespace pakto {

namespace {

// The kind the scanner gives a plain token that begins with `first`, by
// the byte's row of the lexicon.
token_kind plain_kind(bool modula, unsigned char first, bool alone) {
  const byte_entry& e = lexicon_of(modula).of[first];
  if (e.role == ROLE_NUMBER || e.role == ROLE_HEX) return TOK_NUMBER;  // "$" with its hex digits
  if (e.role == ROLE_WORD) return TOK_WORD;
  return alone ? e.alone : TOK_SYMBOL;  // or a symbol of two characters
}

}  // namespace

plain_class_table::plain_class_table(bool modula) : table{}, columns{} {
  for (int c = 0; c < 256; ++c) {
    for (int alone = 0; alone < 2; ++alone) {
      const token_kind kind = plain_kind(modula, static_cast<unsigned char>(c), alone != 0);
      // A symbol of two bytes stands for every pair its first byte begins.
      const char text[2] = {static_cast<char>(c), kind == TOK_SYMBOL ? '\0' : static_cast<char>(c)};
      table[alone][c] = token_class_of(modula, kind, text, alone ? 1 : 2);
      // ".." and ".)" share their first byte; of() tells them apart.
      if (c == '.' && !alone && kind == TOK_SYMBOL) table[alone][c] = CLASS_DOT_PAIR;
      columns[alone][c] = static_cast<uint8_t>(column(table[alone][c], alone != 0));
    }
  }
}

plain_step_table::plain_step_table(const joining_policy& policy) : steps{} {
  for (int state = 0; state < STATES; ++state) {
    // A state packs the class before and its control-letter flag: state 7 is class 3 with the flag
    // set. next_state below must pack them the same way.
    const token_lookbehind prev{static_cast<token_class>(state / 2), (state & 1) != 0};
    for (int cls = 0; cls < CLASS_COUNT; ++cls) {
      const int entry = policy.entry(prev, static_cast<token_class>(cls));
      const bool careful = entry < JOIN_NOTHING || entry == JOIN_END_LINE;
      for (int alone = 0; alone < 2; ++alone) {
        const token_lookbehind next = remember(prev, static_cast<token_class>(cls), alone ? 1 : 2);
        const int next_state = next.cls * 2 + next.control_letter;
        const int column = plain_class_table::column(static_cast<token_class>(cls), alone != 0);
        plain_step& step = steps[base_of(prev) + column];
        step.code = careful ? CAREFUL_STEP : static_cast<int8_t>(entry);
        // Tens of the code are blanks: 27 gives 2, 9 gives 0. Careful and negative entries store
        // 0.
        step.blanks = static_cast<uint8_t>(!careful && entry >= 0 ? entry / 10 : 0);
        // Kept multiplied by the row width, so following a step needs no multiplication.
        step.next_base = static_cast<uint16_t>(next_state * STATE_WIDTH);
      }
    }
  }
}

}  // namespace pakto
