// Assembler blocks, from the word "asm" to the word "end" that closes it.
// The instructions of a block end at line ends, so the block keeps its
// lines: each is one piece of text, squeezed in place in the input window.
// The white space at its ends goes and every other run of white space
// becomes one blank; comments and quoted runs stay byte for byte. Nothing
// else in the block is read as Pascal: "21h", "@@1:" and "db 'a',0" come
// out as they were written.
#include "scanner/lexicon.h"
#include "scanner/readers.h"

#include <cstring>

namespace pakto {

namespace {

// The word "end", whole and in any case, at p. It closes the block when no
// identifier byte (of Pascal, bytes from 0x80 up among them) or "@" stands
// right before it or behind it.
bool is_end_word_at(byte_ptr p) {
  return folded_key(reinterpret_cast<const char*>(p)) == END_WORD &&
         !is_word_byte(false, p[3]);
}

// The line being squeezed: `p` reads its source bytes, `out` writes the
// piece over the bytes already read, never ahead of `p`.
struct asm_line {
  scanner& s;
  byte_ptr first;      // the piece's first source byte
  byte_ptr p;          // the next source byte
  unsigned char* out;  // where the next byte of the piece goes

  unsigned char next() const { return *p; }
  bool at_line_end() const { return *p == '\n' || p == s.input.end; }
  // The source text of a piece holds at most MAX_TOKEN_LEN bytes before its
  // newline or its closing "end".
  bool too_long() const { return p - first > MAX_TOKEN_LEN; }
  // Takes the next byte into the piece; false when the piece is full.
  bool take() {
    if (p - first >= MAX_TOKEN_LEN) return false;
    *out++ = *p++;
    return true;
  }
};

// Takes the bytes up to where a reader stopped into the piece, byte for
// byte; false when the piece is full. A reader that stopped at the limit
// stopped at the line's end when the newline or the input's end is there.
bool take_read(asm_line& line, const reader_end& end) {
  byte_ptr to = end.at;
  if (end.why == reader_stop::limit && *to != '\n' && to != line.s.input.end) return false;
  if (to - line.first > MAX_TOKEN_LEN) return false;
  const std::size_t n = static_cast<std::size_t>(to - line.p);
  std::memmove(line.out, line.p, n);
  line.out += n;
  line.p = to;
  return true;
}

// The rest of the comment open on this line, its closer included, read by
// the comments' own reader, flat, as outside the block where comments do
// not nest: a "}" that is the trail byte of a Shift-JIS pair does not close
// it, unless the comment's text on this line before it is well-formed
// UTF-8; the "*" of a paren comment's closer stands in this piece behind
// the opener, so "(*)" stays open.
bool copy_open_comment(asm_line& line) {
  scanner& s = line.s;
  const byte_ptr limit = line.first + MAX_TOKEN_LEN;
  // A line of the block is no comment piece: what is in doubt in it
  // concerns no one.
  bool closer_in_doubt = false;
  int depth = 1;  // not read: the block's comments do not nest
  const reader_end end = read_comment_piece<false>(s.mode.comment(), false, line.p, line.p,
                                                   s.input.end, limit, depth, closer_in_doubt);
  if (!take_read(line, end)) return false;
  if (end.why == reader_stop::closer) s.mode.close_comment();
  return true;
}

// A quoted run: from its quote to the same quote or to the line end, byte
// for byte, read as a literal that knows no doubled quote. Quotes lie
// outside the trail range of Shift-JIS, so the first one closes it.
bool copy_quoted_run(asm_line& line) {
  const unsigned char quote = line.next();
  return take_read(line, read_quoted(line.p + 1, line.s.input.end, line.first + MAX_TOKEN_LEN,
                                     quote, false));
}

// A "//" comment: the rest of the line.
bool copy_to_line_end(asm_line& line) {
  return take_read(line, read_to_line_end(line.p, line.s.input.end, line.first + MAX_TOKEN_LEN));
}

// How a piece ended.
enum class piece_end { newline, closing_end, input_end, too_long };

// A comment, a quoted run or a single byte, from the byte at p.
// What a byte begins inside the block: a comment (by Pascal's comment forms,
// with the byte behind it where the form's opener is two bytes), a quoted
// run (either quote, in the assembler's own syntax), or nothing.
enum : uint8_t { ASM_BYTE, ASM_OPENER, ASM_QUOTE };
struct asm_byte_table {
  uint8_t of[256] = {};
  constexpr asm_byte_table() {
    for (int c = 0; c < 256; ++c)
      if (PASCAL_LEXICON.of[c].opener != 0) of[c] = ASM_OPENER;
    of[static_cast<unsigned char>('\'')] = of[static_cast<unsigned char>('"')] = ASM_QUOTE;
  }
};
constexpr asm_byte_table ASM_BYTES{};

bool copy_element(asm_line& line) {
  scanner& s = line.s;
  switch (ASM_BYTES.of[line.next()]) {
    case ASM_OPENER:
      if (const comment_form* form = PASCAL_LEXICON.opener_of(line.p[0], line.p[1])) {
        if (form->traits & FORM_LINE_COMMENT) return copy_to_line_end(line);
        s.mode.open_comment(static_cast<comment_kind>(form - COMMENT_FORMS + 1));
        s.comment_line = s.line_no;
        for (std::size_t k = text_length(form->opener); k > 0; --k)
          if (!line.take()) return false;
        return copy_open_comment(line);
      }
      break;
    case ASM_QUOTE:
      return copy_quoted_run(line);
  }
  return line.take();
}

// Squeezes the line from line.first on, up to its newline, the "end" that
// closes the block, or the end of the input.
piece_end squeeze_line(asm_line& line) {
  bool no_end_here = false;  // an identifier byte or "@" was the last byte
  if (line.s.mode.in_comment() && !copy_open_comment(line))
    return piece_end::too_long;
  for (;;) {
    if (line.p == line.s.input.end) return piece_end::input_end;
    unsigned char c = line.next();
    if (c == '\n') return piece_end::newline;
    if (has_class(c, CC_BLANK)) {
      byte_ptr q = line.p;
      while (has_class(*q, CC_BLANK)) ++q;
      line.p = q;
      no_end_here = false;
      // A run of blanks inside the line is one blank; at its end, none.
      if (*q != '\n' && q != line.s.input.end && !is_end_word_at(q)) *line.out++ = ' ';
      continue;
    }
    if (!no_end_here && is_end_word_at(line.p)) return piece_end::closing_end;
    no_end_here = has_class(c, word_classes(false)) || c == '@';
    if (!copy_element(line)) return piece_end::too_long;
  }
}

// The block ends with the input. After the program's final "end." it ends
// there as it stands, and so it does when a read failed, which the driver
// reports; anywhere else the input is cut short.
bool ends_in_notes(scanner& s) {
  if (!s.mode.has(scan_mode::NOTES)) {
    fail_at_input_end(s, s.mode.in_comment() ? diagnostic::eof_in_comment
                                                       : diagnostic::eof_in_asm_block);
    if (s.error.what != diagnostic::none) return false;
  }
  s.mode.set(scan_mode::ASM_BLOCK, false);
  s.mode.close_comment();
  return true;
}

// Makes the squeezed line the current token.
token_kind finish_piece(asm_line& line, piece_end how) {
  scanner& s = line.s;
  switch (how) {
    case piece_end::too_long:
      break;
    case piece_end::input_end:
      if (!at_stream_end(s.input)) break;  // a run of blanks filled the window
      if (!ends_in_notes(s)) return TOK_ERROR;
      [[fallthrough]];
    case piece_end::closing_end:
      if (line.too_long()) break;
      s.text = reinterpret_cast<const char*>(line.first);
      s.len = static_cast<int>(line.out - line.first);
      s.input.pos = line.p;
      return TOK_ASM;
    case piece_end::newline:
      if (line.too_long()) break;
      *line.out++ = '\n';
      s.text = reinterpret_cast<const char*>(line.first);
      s.len = static_cast<int>(line.out - line.first);
      s.input.pos = line.p + 1;
      ++s.line_no;
      s.mode.set(scan_mode::LINE_ENDED, true);
      return TOK_ASM_OPEN;
  }
  fail(s, diagnostic::asm_line_too_long);
  return TOK_ERROR;
}

// Copies the line from `start` on as it stands, before it is squeezed.
void keep_asm_source(scanner& s, byte_ptr start) {
  std::size_t room = static_cast<std::size_t>(s.input.end - start);
  if (room > static_cast<std::size_t>(ASM_SOURCE_COPY)) room = ASM_SOURCE_COPY;
  const void* newline = std::memchr(start, '\n', room);
  const std::size_t n =
      newline != nullptr ? static_cast<std::size_t>(static_cast<byte_ptr>(newline) - start) : room;
  std::memcpy(s.asm_source, start, n);
  s.asm_source_len = static_cast<int>(n);
}

}  // namespace

token_kind scan_in_asm_block(scanner& s) {
  if (s.asm_line == 0) s.asm_line = s.line_no;  // right behind "asm"
  // A comment left open at the end of the last line goes on from the first
  // byte of this one; otherwise white space and empty lines come first.
  const bool in_comment = s.mode.in_comment();
  if (!in_comment && skip_white_space(s)) return TOK_BLANK_LINE;
  top_up_window(s.input);
  byte_ptr start = s.input.pos;
  if (start == s.input.end) return ends_in_notes(s) ? end_of_input(s) : TOK_ERROR;
  if (!in_comment && is_end_word_at(start)) {
    s.mode.set(scan_mode::ASM_BLOCK, false);
    s.mode.set(scan_mode::AFTER_END, true);
    set_token(s, start, start + 3);
    return TOK_WORD;
  }
  if (s.asm_source != nullptr) keep_asm_source(s, start);
  asm_line line{s, start, start, writable(s.input, start)};
  return finish_piece(line, squeeze_line(line));
}

}  // namespace pakto
