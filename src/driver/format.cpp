#include "driver/format.h"

namespace pakto {

namespace {

// What goes before a token, by the policy's entry for it: separator codes,
// by far the most common, first.
__attribute__((always_inline)) inline void place_separator(const formatter& f, layout& lay,
                                                          int entry, token_lookbehind prev,
                                                          const char* text, int len) {
  if (entry >= 0) {
    emit_separator(lay, static_cast<int16_t>(entry));
  } else if (entry == JOIN_END_LINE) {
    end_line(lay);
  } else if (entry <= GLUE_CHECK) {
    int choice = f.policy.resolve(entry, prev.cls, static_cast<unsigned char>(text[0]), len);
    if (choice >= 0) emit_separator(lay, static_cast<int16_t>(choice));
  }
}

// Only comments, string literals, blank lines and the lines of assembler
// blocks can hold a tab or a newline; every other token is plain text to
// the layout. The kinds are told by one test, a token at a time.
bool is_plain_text(token_kind kind) { return !in_kinds(kinds_with(TRAIT_TAB_OR_NEWLINE), kind); }

// Hands a token of any kind to the layout: what goes before it, then its
// text. Returns what the policy remembers of it.
token_lookbehind put_token(formatter& f, token_lookbehind prev, token_kind kind,
                           const char* text, int len) {
  token_class cls = token_class_of(f.scan.options.modula_mode, kind, text, len);
  place_separator(f, f.lay, f.policy.entry(prev, cls), prev, text, len);
  emit_text(f.lay, text, len);
  return remember(prev, cls, len);
}

// Under -s, a comment piece goes through the stripper: on, away, or held
// until its comment ends. Kept out of line: the common path never comes
// here.
__attribute__((noinline)) token_lookbehind put_comment_piece(formatter& f,
                                                             token_lookbehind prev,
                                                             token_kind kind, const char* text,
                                                             int len) {
  comment_stripper& stripper = f.stripper;
  switch (stripper.take(f.scan, kind, text, len)) {
    case comment_stripper::verdict::pass:
      return put_token(f, prev, kind, text, len);
    case comment_stripper::verdict::release:
      stripper.release_held([&](token_kind held_kind, const char* held_text, int held_len) {
        prev = put_token(f, prev, held_kind, held_text, held_len);
      });
      return prev;
    case comment_stripper::verdict::drop:
    case comment_stripper::verdict::hold:
      // A stripped comment goes as white space would: the next token joins
      // the one before it, and the blank lines around it stay as they were.
      break;
  }
  return prev;
}

}  // namespace

stream_outcome format_stream(formatter& f) {
  scanner& scan = f.scan;
  layout& lay = f.lay;
  begin_stream(scan);
  f.stripper.end_stream();
  const bool modula = scan.options.modula_mode;
  token_lookbehind prev;
  if (scan.byte_order_mark) {
    emit_text(lay, BYTE_ORDER_MARK, 3);
    prev.cls = CLASS_BYTE_ORDER_MARK;
  }
  for (;;) {
    if (lay.out.write_failed) return stream_outcome::unwritable;
    token_kind kind = next_token(scan);
    // TOK_EOF and TOK_ERROR stand side by side: one test for both.
    if (static_cast<unsigned>(kind - TOK_EOF) <= TOK_ERROR - TOK_EOF) {
      if (kind == TOK_EOF) break;
      // The line ended after the "." that ends the program: it is printed
      // as any finished line is.
      if (prev.cls == TOK_FINAL_DOT) end_line(lay);
      abandon_line(lay);
      return stream_outcome::malformed;
    }
    token_class cls = token_class_of(modula, kind, scan.text, scan.len);
    if (is_plain_text(kind)) {
      place_separator(f, lay, f.policy.entry(prev, cls), prev, scan.text, scan.len);
      emit_plain_text(lay, scan.text, scan.len);
    } else {
      if (f.strip_comments && is_comment_piece(kind)) {
        prev = put_comment_piece(f, prev, kind, scan.text, scan.len);
        continue;
      }
      place_separator(f, lay, f.policy.entry(prev, cls), prev, scan.text, scan.len);
      emit_text(lay, scan.text, scan.len);
    }
    prev = remember(prev, cls, scan.len);
  }
  f.stripper.end_stream();
  end_line(lay);
  return lay.out.write_failed ? stream_outcome::unwritable : stream_outcome::formatted;
}

}  // namespace pakto
