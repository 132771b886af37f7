// Where a walk over the marks begins and how it hands back to the scanner.
#include "scanner/plain_tokens.h"

#include "scanner/readers.h"
#include "scanner/scan.h"
#include "scanner/symbols.h"

namespace pakto {

namespace {

// The first byte from `at` on that is not white space: its offset, or
// `none` when the marks hold none before `limit`.
std::size_t first_not_white(const window_marks& marks, std::size_t at, std::size_t limit,
                            std::size_t none) {
  for (std::size_t word = at / 64; word * 64 < limit; ++word) {
    // White space is a bound that begins no token.
    uint64_t not_white = ~(marks.bounds[word] & ~marks.starts[word]);
    if (word == at / 64) not_white &= ~uint64_t{0} << (at % 64);
    if (not_white != 0) return word * 64 + static_cast<std::size_t>(__builtin_ctzll(not_white));
  }
  return none;
}

// The bits set in a word, without the instruction most x86-64 processors
// have but not all (the library routine that stands in for it is a call).
struct ones_by_shifts {
  static std::size_t in(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::size_t>((x * 0x0101010101010101u) >> 56);
  }
};

// All ones when `yes`, else none.
inline uint64_t all_if(bool yes) { return uint64_t{0} - yes; }

// The newlines in [from, to), from < to: those of the first word from
// `from` on and of the last up to `to`, and the words between whole. When
// the two words are one, the bits before `from` and those from `to` on are
// apart, so that the word itself, counted twice, is taken off once. Most
// walks span two words or three: no branch waits on how long one was.
template <typename ones>
__attribute__((always_inline)) inline std::size_t count_newlines(const window_marks& marks,
                                                                 std::size_t from, std::size_t to) {
  const std::size_t first = from / 64;
  const std::size_t last = (to - 1) / 64;
  const uint64_t* const lines = marks.newlines;
  const uint64_t from_on = ~uint64_t{0} << (from % 64);
  const uint64_t up_to = ~uint64_t{0} >> (63 - (to - 1) % 64);
  std::size_t count = ones::in(lines[first] & from_on) + ones::in(lines[last] & up_to) +
                      ones::in(lines[first + 1] & all_if(first + 1 < last)) -
                      ones::in(lines[first] & all_if(first == last));
  for (std::size_t word = first + 2; word < last; ++word) count += ones::in(lines[word]);
  return count;
}

#if defined(__x86_64__) && !defined(PAKTO_PORTABLE)
// With the instruction, where the processor has it: chosen once.
struct ones_by_instruction {
  __attribute__((target("popcnt"))) static std::size_t in(uint64_t x) {
    return static_cast<std::size_t>(__builtin_popcountll(x));
  }
};
__attribute__((target("popcnt"))) std::size_t newlines_by_instruction(
    const window_marks& marks, std::size_t from, std::size_t to) {
  return count_newlines<ones_by_instruction>(marks, from, to);
}
#endif

std::size_t newlines_between(const window_marks& marks, std::size_t from, std::size_t to) {
#if defined(__x86_64__) && !defined(PAKTO_PORTABLE)
  static const bool has_instruction = __builtin_cpu_supports("popcnt");
  if (has_instruction) return newlines_by_instruction(marks, from, to);
#endif
  return count_newlines<ones_by_shifts>(marks, from, to);
}

// The newlines in the white space [from, to) between two tokens: none, one,
// or two for two or more. The space is mostly a blank or two.
unsigned newlines_in_gap(const window_marks& marks, std::size_t from, std::size_t to) {
  if (to <= from) return 0;
  if (to - from >= plain_detail::BITS_FROM) {
    const std::size_t count = newlines_between(marks, from, to);
    return count > 2 ? 2 : static_cast<unsigned>(count);
  }
  const uint64_t lines =
      plain_detail::bits_from(marks.newlines, from) & ((uint64_t{1} << (to - from)) - 1);
  return (lines != 0) + ((lines & (lines - 1)) != 0);
}

// Whether the token the walk took last, behind which `behind` stands,
// took its line's newline: a line comment, the one token of a walk that
// ends in one.
bool ended_its_line(const window_marks& marks, const plain_walk& walk, std::size_t behind) {
  return behind > walk.began && marks.base[behind - 1] == '\n';
}

// The literal or piece from start to end, taken: the walk goes on behind
// it, past the marks inside it, which are no tokens.
bool took(const window_marks& marks, plain_walk& walk, byte_ptr start, byte_ptr end,
          plain_token& token) {
  token.text = reinterpret_cast<const char*>(start);
  token.len = static_cast<int>(end - start);
  token.key = 0;
  walk.taken_to = static_cast<std::size_t>(end - marks.base);
  walk.word = walk.taken_to / 64;
  walk.ahead = walk.word > marks.walk_last_word
                   ? 0
                   : walkable_starts(marks, walk.word) & ~uint64_t{0} << (walk.taken_to % 64);
  return true;
}

// Whether the walk may go on at `at`, behind a literal it read beside:
// the scanner's next token begins there or behind white space, so the
// marks there are a bound, as they are where any token of theirs ends. A
// literal that ends inside a run of word bytes ("#13abc", "%1x") has no
// bound behind it: the marks read the run as one token, which the scanner
// reads apart.
bool resumes_at(const window_marks& marks, std::size_t at) {
  return (marks.bounds[at / 64] >> (at % 64)) & 1u;
}

// A character code, a word behind "&" or a binary number, or the byte
// alone, a symbol, at `at`, read as the scanner reads it. Out of line:
// the strings and comments beside the walk are far more common.
__attribute__((noinline)) bool take_prefixed_beside(scanner& s, plain_walk& walk, std::size_t at,
                                                    plain_token& token, token_kind& kind) {
  const window_marks& marks = s.marks;
  const byte_ptr start = marks.base + at;
  // A blank line before it that is kept is the scanner's, which reports it.
  if (s.options.blank_lines &&
      newlines_in_gap(marks, walk.taken_to, at) + ended_its_line(marks, walk, walk.taken_to) > 1)
    return false;
  const prefixed_end literal = read_prefixed_literal(s.options.modula_mode, start);
  const std::size_t end = static_cast<std::size_t>(literal.at - marks.base);
  if (literal.at - start > MAX_TOKEN_LEN || !resumes_at(marks, end)) return false;
  kind = literal.kind;
  return took(marks, walk, start, literal.at, token);
}

}  // namespace

scanner::scanner(scanner_options opts)
    : options(opts),
      kernel(chosen_kernel()),
      mode_word_keys{opts.modula_mode ? NO_KEY : END_KEY, opts.modula_mode ? NO_KEY : ASM_KEY} {}

bool begin_plain_walk(scanner& s, plain_walk& walk) {
  const input_window& in = s.input;
  if (s.mode.beyond_code() || s.newline_seen || in.pos > in.refill_mark) return false;
  window_marks& marks = s.marks;
  if (marks.fill != in.fills || marks.base == nullptr)
    mark_window(marks, in, {s.options.modula_mode, s.options.blank_lines}, s.kernel);
  const std::size_t from = static_cast<std::size_t>(in.pos - marks.base);
  const std::size_t limit = static_cast<std::size_t>(in.refill_mark - marks.base);
  // The scanner has read to a token's end: the walk takes over when the
  // next byte but white space begins a token of the marks.
  const std::size_t first = first_not_white(marks, from, limit, limit);
  if (first >= limit || !((marks.starts[first / 64] >> (first % 64)) & 1u)) return false;
  marks.walk_limit = limit;
  marks.walk_last_word = (limit - 1) / 64;
  const std::size_t in_last = limit - 64 * marks.walk_last_word;  // 1 to 64
  marks.walk_last_starts = marks.starts[marks.walk_last_word] &
                           (in_last == 64 ? ~uint64_t{0} : (uint64_t{1} << in_last) - 1);
  walk.began = from;
  walk.taken_to = from;
  walk.word = first / 64;
  walk.ahead = walkable_starts(marks, walk.word) & ~uint64_t{0} << (first % 64);
  return true;
}

void end_plain_walk(scanner& s, const plain_walk& walk) {
  if (walk.taken_to == walk.began) return;
  const uint32_t began_on = s.line_no;
  s.line_no += static_cast<uint32_t>(newlines_between(s.marks, walk.began, walk.taken_to));
  if (walk.in_comment) {
    // The scanner reads on in the comment, as after a piece of its own.
    s.mode.open_comment(walk.comment);
    s.mode.comment_depth = 1;
    s.comment_line =
        began_on + (walk.comment_at > walk.began
                        ? static_cast<uint32_t>(newlines_between(s.marks, walk.began, walk.comment_at))
                        : 0);
  } else if (ended_its_line(s.marks, walk, walk.taken_to)) {
    // The next token begins its line, as after a line comment the scanner read.
    s.mode.set(scan_mode::LINE_ENDED, true);
  }
  s.input.pos = s.marks.base + walk.taken_to;
}

bool take_literal_beside(scanner& s, plain_walk& walk, bool pieces, plain_token& token,
                         token_kind& kind) {
  const window_marks& marks = s.marks;
  byte_ptr start;
  byte_ptr from;  // where the comment's text begins: behind its opener, or its line's start
  comment_kind comment;
  unsigned lines = 0;
  if (walk.in_comment) {
    // The next line of the comment the walk reads, a piece.
    if (walk.taken_to >= marks.walk_limit) return false;
    start = from = marks.base + walk.taken_to;
    comment = walk.comment;
  } else {
    if (walk.ahead == 0) return false;
    const std::size_t at = walk.word * 64 + static_cast<std::size_t>(__builtin_ctzll(walk.ahead));
    if (at >= marks.walk_limit) return false;
    start = marks.base + at;
    const bool modula = s.options.modula_mode;
    // What the byte begins, by the lexicon: a literal on one line, a brace
    // comment, or with the byte behind it a paren or a line comment.
    const mode_lexicon& lexicon = lexicon_of(modula);
    const byte_entry& first = lexicon.of[*start];
    const bool string = first.role == ROLE_STRING;
    const bool opens = lexicon.opens_comment(start[0], start[1]);
    const bool line_comment = opens && first.opens_line_comment;
    comment = !opens || line_comment       ? NO_COMMENT
              : first.role == ROLE_COMMENT ? BRACE_COMMENT
                                           : PAREN_COMMENT;
    if (!string && comment == NO_COMMENT && !line_comment)
      return has_prefixed_literals(modula) && is_prefix_role(first.role) &&  // none in Modula-2
             take_prefixed_beside(s, walk, at, token, kind);
    // Only white space stands between the last token and this one: a
    // newline in it makes a comment lead its line, and two a blank line; so
    // does the newline of a line comment right before.
    lines = newlines_in_gap(marks, walk.taken_to, at) + ended_its_line(marks, walk, walk.taken_to);
    if (s.options.blank_lines && lines > 1) return false;
    if (string) {
      if (!modula && opens_triple_quoted(start)) return false;
      byte_ptr p = start + 1;
      if (!read_string_body(p, start + MAX_TOKEN_LEN - 1, *start, !modula)) return false;
      kind = TOK_STRING;
      return took(marks, walk, start, p + 1, token);
    }
    if (line_comment) {
      const byte_ptr end = plain_line_comment_end(start);
      if (end == nullptr) return false;
      kind = lines > 0 ? TOK_LEAD_LINE_COMMENT : TOK_LINE_COMMENT;
      s.closer_in_doubt = false;
      return took(marks, walk, start, end, token);
    }
    from = start + (comment == BRACE_COMMENT ? 1 : 2);  // behind the opener
  }
  // One reading of a piece, for a comment's first line and its later ones.
  bool closed;
  const byte_ptr end = plain_piece_end(comment, start, from, s.nested_comments, closed);
  if (end == nullptr) return false;
  if (from == start) {
    // A later line goes on from the last one's newline: it begins no line.
    kind = closed ? TOK_COMMENT : TOK_COMMENT_OPEN;
    walk.in_comment = !closed;
    return took(marks, walk, start, end, token);
  }
  if (closed) {
    if (*from == '$' && !s.options.modula_mode) note_mode_directive(s, start, end);
    kind = lines > 0 ? TOK_LEAD_COMMENT : TOK_COMMENT;
  } else if (!pieces) {
    return false;
  } else {
    kind = lines > 0 ? TOK_LEAD_COMMENT_OPEN : TOK_COMMENT_OPEN;
    walk.in_comment = true;
    walk.comment = comment;
    walk.comment_at = static_cast<std::size_t>(start - marks.base);
  }
  s.closer_in_doubt = false;
  return took(marks, walk, start, end, token);
}

bool notes_change_mode(scanner& s, const plain_token& token) {
  note_keyword(s, reinterpret_cast<byte_ptr>(token.text));
  return s.mode.beyond_code();
}

}  // namespace pakto
