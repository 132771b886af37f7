// Comment pieces and string literals, their bytes copied unchanged.
//
// Brace comments know two-byte Shift-JIS characters, whose second byte may
// be the "}" (0x7D) that would otherwise close them: a lead byte makes the
// byte after it its trail byte, when that byte lies in the trail range. A
// "}" so hidden still closes the comment when the piece before it is
// well-formed UTF-8, the encoding of nearly all text today, in which the
// byte before a "}" is never the first half of a Shift-JIS pair. Quotes and
// newlines lie outside the trail range: a string literal always ends at its
// closing quote, whatever stands before it.
#include "scanner/readers.h"

namespace pakto {

namespace {

// The input ends inside the comment. After the program's final "end." the
// comment ends there, as it stands; elsewhere the input is cut short.
byte_ptr end_piece_at_input_end(scanner& s, byte_ptr end) {
  if (!s.mode.has(scan_mode::NOTES)) return fail_at_input_end(s, diagnostic::eof_in_comment);
  s.mode.close_comment();
  return end;
}

// The piece ends with the newline at the end of its source line: a line
// comment ends there, any other comment goes on in the next piece, which
// is no plain code.
byte_ptr end_piece_at_newline(scanner& s, byte_ptr behind, token_kind& kind) {
  ++s.line_no;
  kind = goes_on_form(kind);
  return behind;
}

}  // namespace

namespace {

bool equal_folded(byte_ptr p, const char* lower, int n) {
  for (int i = 0; i < n; ++i)
    if ((p[i] | 0x20) != lower[i]) return false;
  return true;
}

}  // namespace

// After a whole comment of one piece from start to end: a directive that
// names a mode of the compiler ("{$mode objfpc}", "(*$MODE TP*)") sets how
// the comments after it are read. Free Pascal's own modes, fpc and objfpc,
// nest them; every other mode reads them flat.
void note_mode_directive(scanner& s, byte_ptr start, byte_ptr end) {
  byte_ptr p = start + (*start == '{' ? 1 : 2);
  if (*p != '$' || end - p < 6 || !equal_folded(p + 1, "mode", 4) ||
      !has_class(p[5], CC_BLANK | CC_SPACE_OR_NUL))
    return;
  p = skip_blanks_and_tabs(p + 5);
  byte_ptr name = p;
  while (p < end && has_class(*p, CC_WORD)) ++p;
  const auto len = p - name;
  s.nested_comments = (len == 3 && equal_folded(name, "fpc", 3)) ||
                      (len == 6 && equal_folded(name, "objfpc", 6));
}

// One piece of a comment: up to and including its closer, or up to and
// including the newline at the end of its source line, which leaves the
// comment open for the next call.
byte_ptr scan_comment(scanner& s, byte_ptr start, byte_ptr from, token_kind& kind) {
  kind = s.newline_seen ? TOK_LEAD_COMMENT : TOK_COMMENT;
  if (from != start) {  // the first piece, behind its opener
    s.closer_in_doubt = false;
    s.mode.comment_depth = 1;
  }
  const bool brace = s.mode.comment() == BRACE_COMMENT;
  const reader_end read =
      read_comment_piece<false>(s.mode.comment(), s.nested_comments, start, from, s.input.end,
                                start + MAX_TOKEN_LEN, s.mode.comment_depth, s.closer_in_doubt);
  byte_ptr end = read.at;
  switch (read.why) {
    case reader_stop::input_end: end = end_piece_at_input_end(s, end); break;
    case reader_stop::limit: return fail(s, diagnostic::comment_too_long);
    case reader_stop::newline: end = end_piece_at_newline(s, end + 1, kind); break;
    case reader_stop::closer:
    case reader_stop::other:  // not met: the reader takes every byte
      s.mode.close_comment();
      break;
  }
  // A directive is a comment of one piece, which begins "{$" or "(*$".
  if (end != nullptr && from != start && !s.mode.in_comment() && !s.options.modula_mode &&
      (brace ? start[1] : start[2]) == '$')
    note_mode_directive(s, start, end);
  return end;
}

// A line comment: "//" and the rest of its line, newline included, in one
// piece of at most MAX_TOKEN_LEN bytes; one at the end of the input ends
// there. The next token begins its line, as after a newline between tokens.
byte_ptr scan_line_comment(scanner& s, byte_ptr start, token_kind& kind) {
  const byte_ptr limit = start + MAX_TOKEN_LEN;
  kind = s.newline_seen ? TOK_LEAD_COMMENT : TOK_COMMENT;
  s.closer_in_doubt = false;
  const reader_end end = read_to_line_end(start + 2, s.input.end, limit);
  switch (end.why) {
    case reader_stop::input_end:
      // At the end of the input the comment gets the newline its output
      // line ends in: with it, it must fit as any line comment does.
      if (end.at < limit) return end.at;
      break;
    case reader_stop::newline:
      s.mode.set(scan_mode::LINE_ENDED, true);
      ++s.line_no;
      kind = s.newline_seen ? TOK_LEAD_LINE_COMMENT : TOK_LINE_COMMENT;
      return end.at + 1;
    default:
      break;
  }
  return fail(s, diagnostic::comment_too_long);
}

// After the program's final "end.", a quote whose literal would run across
// its line end or to the end of the input is a symbol of its own, and the
// scan goes on right behind it.
byte_ptr quote_alone(byte_ptr quote, token_kind& kind) {
  kind = TOK_SYMBOL;
  return quote + 1;
}

namespace {

// A string literal that may span lines ends at `end`: the lines it passed
// are counted now, so that a fault inside it names the line it opened on.
byte_ptr end_of_lines_literal(scanner& s, byte_ptr start, byte_ptr end) {
  for (byte_ptr p = start; p < end; ++p) s.line_no += *p == '\n';
  return end;
}

// A literal of many lines, read by the reader of its form: its lines are
// counted once it is read. One that found no closer makes the input
// malformed, at the line where the literal opened. (After the program's
// final "end." no literal of many lines is read: the notes are lines of
// text, which the layout joins.)
byte_ptr scan_lines_literal(scanner& s, byte_ptr start, reader_end end) {
  if (end.why == reader_stop::closer) return end_of_lines_literal(s, start, end.at);
  if (end.why == reader_stop::limit) return fail(s, diagnostic::string_too_long);
  if (s.input.read_failed) return nullptr;  // the stream ends at the read
  return fail(s, diagnostic::eof_in_string);
}

}  // namespace

// Free Pascal's literal of many lines, from a backtick to the next.
byte_ptr scan_backtick_string(scanner& s, byte_ptr start, token_kind& kind) {
  kind = TOK_STRING;
  return scan_lines_literal(s, start,
                            read_backtick_string(start, s.input.end, start + MAX_TOKEN_LEN));
}

// A string literal on one line. In Pascal mode a doubled quote stands for
// one quote and both bytes stay in the text; Modula-2 has no doubling.
// Pascal's "'''" at the end of a line opens a literal of many lines, but
// in the notes after the program's final "end.".
byte_ptr scan_string(scanner& s, byte_ptr start, token_kind& kind) {
  kind = TOK_STRING;
  const unsigned char quote = *start;
  if (!s.options.modula_mode && !s.mode.has(scan_mode::NOTES) && opens_triple_quoted(start))
    return scan_lines_literal(
        s, start, read_triple_quoted(start, s.input.end, start + MAX_TOKEN_LEN - 2));
  const byte_ptr limit = start + MAX_TOKEN_LEN - 1;  // room for the closer
  const reader_end end =
      read_quoted(start + 1, s.input.end, limit, quote, !s.options.modula_mode);
  switch (end.why) {
    case reader_stop::closer:
      return end.at;
    case reader_stop::limit:
      return fail(s, diagnostic::string_too_long);
    case reader_stop::input_end:
      if (s.input.read_failed) return nullptr;  // the stream ends at the read
      return s.mode.has(scan_mode::NOTES) ? quote_alone(start, kind)
                                          : fail(s, diagnostic::eof_in_string);
    case reader_stop::newline:
    case reader_stop::other:  // not met: the reader takes a NUL as a byte
      break;
  }
  return s.mode.has(scan_mode::NOTES) ? quote_alone(start, kind)
                                      : fail(s, diagnostic::string_across_lines);
}

}  // namespace pakto
