#include "pass/format.h"

#include <algorithm>
#include <cstring>

#include "scanner/readers.h"

namespace pakto {

namespace {

// Whether an entry of the policy is a separator code or JOIN_NOTHING, which
// settle_entry leaves as they are.
inline bool is_code_or_nothing(int entry) { return entry >= JOIN_NOTHING && entry != JOIN_END_LINE; }

// The separator code before a token, from the policy's entry for it, or
// JOIN_NOTHING when none goes there. Codes and JOIN_NOTHING, by far the
// most common, stand as they are; an entry that ends the line has the line
// ended (the layout, or a run's appender); a flagged entry is decided by
// the token's first byte.
template <typename line>
__attribute__((always_inline)) inline int settle_entry(const formatter& f, int entry,
                                                      token_lookbehind prev, const char* text,
                                                      int len, line& open_line) {
  if (__builtin_expect(is_code_or_nothing(entry), 1)) return entry;
  if (entry == JOIN_END_LINE) {
    open_line.end_line();
    return JOIN_NOTHING;
  }
  return f.policy.resolve(entry, prev.cls, static_cast<unsigned char>(text[0]), len);
}

// The layout, as the open line of the scanner's tokens.
struct layout_line {
  layout& lay;
  void end_line() { pakto::end_line(lay); }
};

// The separator before a token the scanner read, put straight into the
// layout.
inline void place_separator(formatter& f, int entry, token_lookbehind prev, const char* text,
                            int len) {
  layout_line open_line{f.lay};
  const int code = settle_entry(f, entry, prev, text, len, open_line);
  if (code >= 0) emit_separator(f.lay, static_cast<int16_t>(code));
}

// Only comments, string literals, blank lines and the lines of assembler
// blocks can hold a tab or a newline; every other token is plain text to
// the layout. The kinds are told by one test, a token at a time.
bool is_plain_text(token_kind kind) { return !in_kinds(kinds_with(TRAIT_TAB_OR_NEWLINE), kind); }

// Where the input line `line` began in the stream, the token at `at` on
// it: found once a line, looking back from the token.
__attribute__((noinline)) void find_origin_line(formatter& f, uint32_t line, byte_ptr at) {
  f.origin_line = line;
  f.origin_line_start = line_start_of(f.scan.input, at);
}

// Where the token the scanner has just read began: its line, less the
// newline it took when it runs to its line's end, and the column of its
// first byte, which stands in the input window.
__attribute__((always_inline)) inline token_origin origin_of(formatter& f, token_kind kind,
                                                             const char* text) {
  const uint32_t line = f.scan.line_no - (has_trait(kind, TRAIT_RUNS_TO_LINE_END) ? 1 : 0);
  const input_window& in = f.scan.input;
  const byte_ptr at = reinterpret_cast<byte_ptr>(text);
  if (__builtin_expect(line != f.origin_line, 0)) find_origin_line(f, line, at);
  const uint64_t offset = in.block_offset + static_cast<uint64_t>(at - in.block);
  return {0, line, static_cast<uint32_t>(offset - f.origin_line_start)};
}

// Hands a token of any kind to the layout: what goes before it, then its
// text, which stands in the scanner's window or is held elsewhere; with a
// map, its origin between the two. Returns what the policy remembers of it.
token_lookbehind put_token(formatter& f, token_lookbehind prev, token_kind kind,
                           const char* text, int len, bool in_window,
                           const token_origin* origin = nullptr) {
  token_class cls = token_class_of(f.scan.options.modula_mode, kind, text, len);
  place_separator(f, f.policy.entry(prev, cls), prev, text, len);
  if (origin != nullptr) note_origin(f.lay, len, origin->line, origin->column);
  if (in_window)
    emit_padded_text(f.lay, text, len);
  else
    emit_text(f.lay, text, len);
  return remember(prev, cls, len);
}

// Under -s, a comment piece goes through the stripper: on, away, or held
// until its comment ends. Kept out of line: the common path never comes
// here.
// With a map, a held comment's pieces begin where its first began, each
// later one at the start of the next line. A piece read beside a walk
// comes with its origin, which the walk knows and the scanner does not.
__attribute__((noinline)) token_lookbehind put_comment_piece(
    formatter& f, token_lookbehind prev, token_kind kind, const char* text, int len,
    const token_origin* known = nullptr) {
  comment_stripper& stripper = f.stripper;
  const bool mapped = f.lay.map != nullptr;
  token_origin origin{0, 0, 0};
  if (mapped) {
    origin = known != nullptr ? *known : origin_of(f, kind, text);
    if (!stripper.inside) f.held_origin = origin;
  }
  switch (stripper.take(kind, text, len, reading_of_piece(f.scan))) {
    case comment_stripper::verdict::pass:
      return put_token(f, prev, kind, text, len, true, mapped ? &origin : nullptr);
    case comment_stripper::verdict::release: {
      token_origin held = f.held_origin;
      stripper.release_held([&](token_kind held_kind, const char* held_text, int held_len) {
        prev = put_token(f, prev, held_kind, held_text, held_len, false,
                         mapped ? &held : nullptr);
        ++held.line;
        held.column = 0;
      });
      return prev;
    }
    case comment_stripper::verdict::drop:
    case comment_stripper::verdict::hold:
      // A stripped comment goes as white space would: the next token joins
      // the one before it, and the blank lines around it stay as they were.
      break;
  }
  return prev;
}

// What each reader of the window may read past a token, against what the
// window holds: behind its end the slack, behind the last byte at which a
// walk begins a token (the refill mark) INPUT_WINDOW bytes more.
static_assert(PLAIN_TOKEN_MAX <= TOKEN_COPY, "the layout takes a plain token in one fixed copy");
static_assert(INPUT_SLACK >= TEXT_PIECE && INPUT_SLACK >= TOKEN_COPY &&
                  INPUT_SLACK >= PLAIN_KEY_READ,
              "the layout and the walk may read a token's first bytes, though it ends the window");
static_assert(INPUT_SLACK >= MARKS_READ_FROM_END, "the marks read their last blocks whole");
static_assert(INPUT_SLACK >= RUN_LOAD, "a run loads a step from the window's last byte");
static_assert(INPUT_WINDOW >= BODY_READ_FROM_START && INPUT_WINDOW >= TEXT_PIECE,
              "a literal read beside the walk lies in the window, with all it reads");

// A run of plain tokens: its walk over the marks, the open line's counts
// and the state after the last token (where its steps begin in the
// formatter's plain_step_table).
struct plain_run {
  plain_walk walk;
  line_counts line;
  int state;
};

enum class run_stop : uint8_t {
  not_plain,  // the next token is for the scanner
  careful,    // the token needs more than stores (a full line, an entry of its own)
  left_code,  // the token, put, was a mode word that took the scanner out of plain code
};

// With a map, where a walk over plain tokens stands in the input's lines:
// the line of the last token taken and where it began. Only white space
// stands between two tokens of a walk; the newlines in it are told by the
// marks, one read a token, and counted where there are any. The loop over
// plain tokens keeps a copy of its own, which stays in registers.
struct walk_origins {
  uint64_t base_offset;  // where the marks' base stands in the stream
  uint64_t line_begin;   // where the line began, from the base (modulo 2^64)
  uint32_t line;
  std::size_t after;     // behind the last token passed to, from the base
  output_map* map;
  uint32_t noted_line, noted_column;  // of the origin noted last (vlq_writer's)
};

// The lines of a gap too long for one read of the marks, or of a literal
// read beside the walk: a read of them at a time.
__attribute__((noinline)) void pass_lines(walk_origins& w, const uint64_t* newlines,
                                          std::size_t from, std::size_t at) {
  while (from < at) {
    const std::size_t n = std::min<std::size_t>(at - from, plain_detail::BITS_FROM);
    const uint64_t passed = plain_detail::bits_from(newlines, from) & ((uint64_t{1} << n) - 1);
    if (passed != 0) {
      w.line += static_cast<uint32_t>(__builtin_popcountll(passed));
      w.line_begin = from + static_cast<std::size_t>(64 - __builtin_clzll(passed));
    }
    from += n;
  }
}

// The token a walk has just taken, `at` bytes from the base: the lines
// between it and the token before passed to.
__attribute__((always_inline)) inline void pass_to(const formatter& f, walk_origins& w,
                                                   std::size_t at, int len) {
  const std::size_t from = w.after;
  const std::size_t gap = at - from;
  w.after = at + static_cast<std::size_t>(len);
  if (__builtin_expect(gap >= plain_detail::BITS_FROM, 0)) {
    pass_lines(w, f.scan.marks.newlines, from, at);
    return;
  }
  uint64_t newlines =
      plain_detail::bits_from(f.scan.marks.newlines, from) & ((uint64_t{1} << gap) - 1);
  if (newlines != 0) {
    w.line_begin = from + static_cast<std::size_t>(64 - __builtin_clzll(newlines));
    // Counted one by one: a gap holds a newline or two, and this code is
    // built for processors that may lack the instruction that counts bits.
    do {
      ++w.line;
      newlines &= newlines - 1;
    } while (newlines != 0);
  }
}
// And its origin noted at origin `o`, the token standing at `position`
// of the line: its input line and column, and its near fields against the
// origin noted before it.
__attribute__((always_inline)) inline void note_walked_at(const formatter& f, walk_origins& w,
                                                          token_origin& o, int position,
                                                          std::size_t at, int len) {
  pass_to(f, w, at, len);
  const uint32_t column = static_cast<uint32_t>(at - w.line_begin);
  const uint32_t near =
      near_tail_of(w.line - w.noted_line, column - w.noted_column + NEAR_TAIL_REACH);
  w.noted_line = w.line;
  w.noted_column = column;
  o = {position, w.line, column, near};
}
__attribute__((always_inline)) inline void note_walked(const formatter& f, walk_origins& w,
                                                       const plain_token& token, int position) {
  const std::size_t at =
      static_cast<std::size_t>(reinterpret_cast<byte_ptr>(token.text) - f.scan.marks.base);
  output_map& map = *w.map;
  note_walked_at(f, w, map.origins[map.count++], position, at, token.len);
}

// The loop below notes a token by two stores: its position in the line,
// and its offset from the marks' base where its input line will go. Its
// line, column and near fields are made afterwards, a batch of origins at
// a time in a loop of their own (settle_walked), before anything reads
// them: before the loop puts a separator that may print a line, and when
// it ends. The marks stand still meanwhile, for the walk is in them.
static_assert(static_cast<uint64_t>(MARK_WORDS) * 64 <= UINT32_MAX,
              "an offset in the marks fits where an origin's line goes");
__attribute__((always_inline)) inline void note_offset(token_origin*& next, std::size_t at,
                                                       int position) {
  next->position = position;
  next->line = static_cast<uint32_t>(at);
  ++next;
}

// The offset of the first newline from `from` on, by the marks, if one
// stands before `last`; else past it.
inline std::size_t next_newline(const uint64_t* newlines, std::size_t from, std::size_t last) {
  std::size_t word = from / 64;
  uint64_t bits = newlines[word] & (~uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word > last / 64) return last + 1;
    bits = newlines[word];
  }
  return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
}

// Where the origins being settled stand in the input's lines: the line
// of the last one settled, where it began, and the next newline.
struct walked_lines {
  uint64_t line_begin;
  std::size_t newline;  // the next newline, or past the last token
  uint32_t line;
};
// The first origin of a batch: the lines before it passed, and its near
// fields against the origin noted before it, which may be no token of the
// walk.
__attribute__((always_inline)) inline void settle_across(const uint64_t* newlines,
                                                         walked_lines& lines, std::size_t last,
                                                         token_origin& o, uint32_t noted_line,
                                                         uint32_t noted_column) {
  const std::size_t at = o.line;
  while (lines.newline < at) {
    ++lines.line;
    lines.line_begin = lines.newline + 1;
    lines.newline = next_newline(newlines, lines.newline + 1, last);
  }
  const uint32_t column = static_cast<uint32_t>(at - lines.line_begin);
  o.line = lines.line;
  o.column = column;
  o.near = near_tail_of(lines.line - noted_line, column - noted_column + NEAR_TAIL_REACH);
}
// The origins [from, to), noted by their offsets, made whole in the order
// they were noted: each one's line and column, the newlines before it
// passed from the marks, and its near fields against the origin noted
// before it. A token of a walk holds no newline, and the tokens stand far
// closer together than the lines: the loop keeps where the next newline
// stands, and a token before it is on the line of the one before, its
// column as far from that one's as its offset.
__attribute__((noinline)) void settle_walked(const uint64_t* newlines, walk_origins& w,
                                             token_origin* from, token_origin* to) {
  if (from == to) return;
  const std::size_t last = to[-1].line;
  walked_lines lines{w.line_begin, next_newline(newlines, w.after, last), w.line};
  std::size_t before = from->line;
  settle_across(newlines, lines, last, *from, w.noted_line, w.noted_column);
  uint32_t line = lines.line;
  uint64_t line_begin = lines.line_begin;
  std::size_t newline = lines.newline;
  for (token_origin* o = from + 1; o != to; ++o) {
    const std::size_t at = o->line;
    uint32_t near;
    if (__builtin_expect(newline < at, 0)) {
      // On a line further on: its near fields against the one before.
      const uint32_t line_before = line;
      do {
        ++line;
        line_begin = newline + 1;
        newline = next_newline(newlines, newline + 1, last);
      } while (newline < at);
      near = near_tail_of(line - line_before,
                          static_cast<uint32_t>(at - line_begin) - o[-1].column + NEAR_TAIL_REACH);
    } else {
      const std::size_t gap = at - before;
      near = gap < NEAR_TAIL_REACH ? NEAR_TAILS.of[0][gap + NEAR_TAIL_REACH] : 0;
    }
    o->line = line;
    o->column = static_cast<uint32_t>(at - line_begin);
    o->near = near;
    before = at;
  }
  lines = {line_begin, newline, line};
  w.after = last;
  w.line_begin = lines.line_begin;
  w.line = lines.line;
  w.noted_line = to[-1].line;
  w.noted_column = to[-1].column;
}
// The common case of plain tokens: each joined by a step of the table and
// put by stores alone, until one needs more. The loop calls out only to
// break a line too wide for the next separator, and the run is a copy that
// only it sees, so that it stays in registers.
template <bool mapped>
__attribute__((always_inline)) inline run_stop put_plainly_while_it_fits(formatter& f,
                                                                        plain_run& state,
                                                                        plain_token& stopped_at,
                                                                        walk_origins& w) {
  plain_run run = state;
  output_map* const map = w.map;
  // Where the next origin goes: the map's count is set as they are settled.
  token_origin* next = mapped ? map->origins + map->count : nullptr;
  plain_token token;
  run_stop stop = run_stop::not_plain;
  while (next_plain_token(f.scan.marks, run.walk, token)) {
    const plain_step step =
        f.plain_steps.step(run.state, f.plain_classes.column_of(token.text, token.len, token.key));
    // One test for what is rare: an entry of its own, or a full line.
    if (__builtin_expect(step.code < JOIN_NOTHING || !fits_plainly(run.line, step.code), 0)) {
      // A line too wide for another separator is broken by the layout's
      // own path; every other case goes the careful way.
      if (step.code == CAREFUL_STEP || !fits_plainly(run.line, JOIN_NOTHING)) {
        stop = run_stop::careful;
        break;
      }
      set_counts(f.lay, run.line);
      // A line printed takes its origins away: they are made whole first.
      if (mapped) {
        settle_walked(f.scan.marks.newlines, w, map->origins + map->count, next);
        map->count = static_cast<int>(next - map->origins);
      }
      emit_separator(f.lay, step.code);
      if (mapped) next = map->origins + map->count;
      run.line = counts_of(f.lay);
      put_plainly(f.lay, run.line, JOIN_NOTHING, 0, token.text, token.len);
    } else {
      put_plainly(f.lay, run.line, step.code, step.blanks, token.text, token.len);
    }
    if (mapped)
      note_offset(next,
                  static_cast<std::size_t>(reinterpret_cast<byte_ptr>(token.text) -
                                           f.scan.marks.base),
                  static_cast<int>(run.line.len) - token.len);
    run.state = step.next_base;
    // A mode word is noted where it stands; "end;" and "end else", by far
    // the most common, leave the scanner in plain code and the run goes on.
    if (__builtin_expect(is_mode_word(f.scan, token), 0) && notes_change_mode(f.scan, token)) {
      stop = run_stop::left_code;
      break;
    }
  }
  state = run;
  if (mapped) {
    settle_walked(f.scan.marks.newlines, w, map->origins + map->count, next);
    map->count = static_cast<int>(next - map->origins);
  }
  stopped_at = token;
  return stop;
}

// The loop built for any processor, and for those with AVX2 and BMI2,
// whose instructions for bits and for moves of 32 bytes save many of a
// token; each with and without a map. The one to run is chosen once.
using plain_runner = run_stop (*)(formatter&, plain_run&, plain_token&, walk_origins&);
struct plain_runners {
  plain_runner unmapped, mapped;
};

template <bool mapped>
__attribute__((noinline)) run_stop put_plainly_anywhere(formatter& f, plain_run& state,
                                                       plain_token& stopped_at,
                                                       walk_origins& w) {
  return put_plainly_while_it_fits<mapped>(f, state, stopped_at, w);
}

#if defined(__x86_64__) && !defined(PAKTO_PORTABLE)
template <bool mapped>
__attribute__((noinline, target("avx2,bmi,bmi2"))) run_stop put_plainly_avx2(
    formatter& f, plain_run& state, plain_token& stopped_at, walk_origins& w) {
  return put_plainly_while_it_fits<mapped>(f, state, stopped_at, w);
}
#endif

plain_runners chosen_runners() {
#if defined(__x86_64__) && !defined(PAKTO_PORTABLE)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"))
    return {put_plainly_avx2<false>, put_plainly_avx2<true>};
#endif
  return {put_plainly_anywhere<false>, put_plainly_anywhere<true>};
}

// The lookbehind of the loop over plain tokens, made exact: a pair that
// begins with "." is told by its second byte, the last before `behind`
// (the byte behind the pair, or behind the white space after it).
token_lookbehind exact(token_lookbehind prev, const char* behind) {
  if (__builtin_expect(prev.cls != CLASS_DOT_PAIR, 1)) return prev;
  // Only white space stands between two plain tokens of one walk.
  auto is_white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (is_white(behind[-1])) --behind;
  prev.cls = exact_pair_class(behind[-1]);
  return prev;
}

// A plain token the common case left, joined and put as the scanner's
// tokens are below.
token_lookbehind put_plain_token(formatter& f, token_lookbehind prev, const plain_token& token) {
  prev = exact(prev, token.text);
  const token_class cls = f.plain_classes.of(token.text, token.len, token.key);
  place_separator(f, f.policy.entry(prev, cls), prev, token.text, token.len);
  emit_plain_text(f.lay, token.text, token.len);
  return remember(prev, cls, token.len);
}

// With a map: a walk begins where the scanner stands, on its line.
__attribute__((noinline)) void begin_walk_origins(formatter& f, const plain_walk& walk,
                                                  walk_origins& w) {
  const input_window& in = f.scan.input;
  if (f.origin_line != f.scan.line_no) find_origin_line(f, f.scan.line_no, in.pos);
  const uint64_t base_offset = in.block_offset + static_cast<uint64_t>(f.scan.marks.base - in.block);
  const vlq_writer& notes = f.lay.map->writer;
  w = {base_offset,        f.origin_line_start - base_offset, f.origin_line, walk.began,
       f.lay.map,          notes.noted_line,                  notes.noted_column};
}

// And ends where the walk ends, for the scanner's tokens behind it.
__attribute__((noinline)) void end_walk_origins(formatter& f, const walk_origins& w) {
  f.origin_line = w.line;
  f.origin_line_start = w.base_offset + w.line_begin;
  vlq_writer& notes = f.lay.map->writer;
  notes.noted_line = w.noted_line;
  notes.noted_column = w.noted_column;
}

// A token put the careful way stands at the end of the line.
__attribute__((noinline)) void note_careful(formatter& f, walk_origins& w,
                                            const plain_token& token) {
  note_walked(f, w, token, f.lay.line_len - token.len);
}

// A string literal or a comment read beside the walk, joined and put as
// the scanner's are.
token_lookbehind put_literal(formatter& f, token_lookbehind prev, token_kind kind,
                             const plain_token& token) {
  const token_class cls = token_class_of(f.scan.options.modula_mode, kind, token.text, token.len);
  place_separator(f, f.policy.entry(prev, cls), prev, token.text, token.len);
  emit_padded_text(f.lay, token.text, token.len);
  return remember(prev, cls, token.len);
}

// The same with a map, noted where it began, which the walk passes to. Its
// lines are passed with the gap behind it, which begins at its start. A
// comment piece that -s may strip is the layout's to note, so the walk's
// notes go back to the writer's for it, and come back after; any other is
// noted against the walk's own.
__attribute__((noinline)) token_lookbehind put_noted_literal(formatter& f, walk_origins& w,
                                                             token_lookbehind prev,
                                                             token_kind kind,
                                                             const plain_token& token) {
  const std::size_t at =
      static_cast<std::size_t>(reinterpret_cast<byte_ptr>(token.text) - f.scan.marks.base);
  pass_to(f, w, at, 0);
  const uint32_t column = static_cast<uint32_t>(at - w.line_begin);
  if (f.strip_comments && is_comment_piece(kind)) {
    vlq_writer& notes = w.map->writer;
    notes.noted_line = w.noted_line;
    notes.noted_column = w.noted_column;
    const token_origin origin{0, w.line, column};
    prev = put_comment_piece(f, prev, kind, token.text, token.len, &origin);
    w.noted_line = notes.noted_line;
    w.noted_column = notes.noted_column;
    return prev;
  }
  const token_class cls = token_class_of(f.scan.options.modula_mode, kind, token.text, token.len);
  place_separator(f, f.policy.entry(prev, cls), prev, token.text, token.len);
  note_made_origin(f.lay, token.len, w.line, column,
                   near_tail_of(w.line - w.noted_line, column - w.noted_column + NEAR_TAIL_REACH));
  w.noted_line = w.line;
  w.noted_column = column;
  emit_padded_text(f.lay, token.text, token.len);
  return remember(prev, cls, token.len);
}

// A character code, an "&" word or a "%" number read beside the walk (or
// the byte alone, a symbol), joined and put as the scanner's tokens of code
// are. Out of line, and told from the literals above by its kind: theirs
// stay the few kinds that joining them needs to tell apart.
__attribute__((noinline)) token_lookbehind put_prefixed(formatter& f, token_lookbehind prev,
                                                        token_kind kind,
                                                        const plain_token& token) {
  const token_class cls = token_class_of(f.scan.options.modula_mode, kind, token.text, token.len);
  place_separator(f, f.policy.entry(prev, cls), prev, token.text, token.len);
  emit_plain_text(f.lay, token.text, token.len);
  return remember(prev, cls, token.len);
}

// The plain tokens from the scanner's next byte on, read from the marks of
// the window, joined and laid out as the scanner's tokens are; the run
// stops before the first token that is not plain, which the scanner then
// reads. Returns what the policy remembers of the last token.
// With a map, every token it puts is noted.
token_lookbehind take_plain_run(formatter& f, token_lookbehind prev) {
  static const plain_runners runners = chosen_runners();
  const bool mapped = f.lay.map != nullptr;
  // The walk notes its tokens against the input of the origin noted last:
  // an input's first token is the scanner's to note.
  if (__builtin_expect(mapped, 0) && f.lay.map->writer.noted_source != f.lay.map->source)
    return prev;
  plain_run run;
  if (!begin_plain_walk(f.scan, run.walk)) return prev;
  plain_runner run_plainly = runners.unmapped;
  walk_origins w;
  if (__builtin_expect(mapped, 0)) {
    begin_walk_origins(f, run.walk, w);
    run_plainly = runners.mapped;
  }
  run.line = counts_of(f.lay);
  run.state = plain_step_table::base_of(prev);
  for (;;) {
    plain_token token;
    // A line that holds nothing yet takes no separator: its first token
    // goes the careful way. The lines of a comment are no plain tokens.
    const run_stop stop = run.walk.in_comment ? run_stop::not_plain
                          : run.line.len > 0  ? run_plainly(f, run, token, w)
                          : next_plain_token(f.scan.marks, run.walk, token) ? run_stop::careful
                                                                             : run_stop::not_plain;
    if (stop == run_stop::not_plain) {
      token_kind kind;
      if (!take_literal_beside(f.scan, run.walk, !f.strip_comments, token, kind)) break;
      set_counts(f.lay, run.line);
      const token_lookbehind before =
          exact(plain_step_table::lookbehind_of(run.state), token.text);
      const token_lookbehind after =
          __builtin_expect(mapped, 0) ? put_noted_literal(f, w, before, kind, token)
          : kind == TOK_NUMBER || kind == TOK_WORD || kind == TOK_SYMBOL
              ? put_prefixed(f, before, kind, token)
          : f.strip_comments && is_comment_piece(kind)
              ? put_comment_piece(f, before, kind, token.text, token.len)
              : put_literal(f, before, kind, token);
      run.state = plain_step_table::base_of(after);
      run.line = counts_of(f.lay);
      continue;
    }
    if (stop != run_stop::careful) break;
    set_counts(f.lay, run.line);
    const token_lookbehind after =
        put_plain_token(f, plain_step_table::lookbehind_of(run.state), token);
    if (__builtin_expect(mapped, 0)) note_careful(f, w, token);
    run.state = plain_step_table::base_of(after);
    run.line = counts_of(f.lay);
    if (is_mode_word(f.scan, token) && notes_change_mode(f.scan, token)) break;
  }
  set_counts(f.lay, run.line);
  if (__builtin_expect(mapped, 0)) end_walk_origins(f, w);
  end_plain_walk(f.scan, run.walk);
  return exact(plain_step_table::lookbehind_of(run.state),
               reinterpret_cast<const char*>(f.scan.marks.base + run.walk.taken_to));
}

// A line of an assembler block is squeezed: its runs of white space are
// one blank each, or none at its ends. Set against the line as it stood,
// each piece behind such a run is noted where it came from.
void note_asm_pieces(formatter& f, const token_origin& origin) {
  const char* out = f.scan.text;
  int out_len = f.scan.len;
  if (out_len > 0 && out[out_len - 1] == '\n') --out_len;
  const char* source = f.scan.asm_source;
  const int source_len = f.scan.asm_source_len;
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
  int i = 0, j = 0;
  while (i < out_len) {
    if (j < source_len && out[i] == source[j]) {
      ++i;
      ++j;
      continue;
    }
    if (j >= source_len || !is_blank(source[j])) break;  // cannot be: the source ran out
    while (j < source_len && is_blank(source[j])) ++j;
    if (out[i] == ' ') ++i;
    if (i < out_len) note_origin_within(f.lay, i, origin.line, origin.column + static_cast<uint32_t>(j));
  }
}

// The origin of the token the scanner has just read, noted in the layout
// before its text is handed over.
__attribute__((always_inline)) inline void note_token(formatter& f, token_kind kind) {
  const token_origin origin = origin_of(f, kind, f.scan.text);
  note_origin(f.lay, f.scan.len, origin.line, origin.column);
  if (__builtin_expect(is_asm_piece(kind), 0)) note_asm_pieces(f, origin);
}

// A token the loop below sets aside, out of line: under a map, every
// token, noted with where it began (put_noted); under -s without one, a
// comment piece (put_comment_piece, above). Chosen once a stream.
using aside_putter = token_lookbehind (*)(formatter&, token_lookbehind, token_kind, token_class);

// A literal of many lines (a backtick string, Delphi's triple-quoted
// one), noted a line at a time: it began on the line as many lines before
// the scanner's as it holds newlines, and each line it goes on in is an
// output line of its own, which begins at the start of its input line. The
// text goes in as one piece would, the room for all of it made first.
__attribute__((noinline)) void put_noted_lines(formatter& f) {
  const char* text = f.scan.text;
  const char* const end = text + f.scan.len;
  uint32_t lines = 0;
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(
                                  p, '\n', static_cast<std::size_t>(end - p)))) != nullptr;
       ++p)
    ++lines;
  const uint32_t line = f.scan.line_no - lines;
  const byte_ptr at = reinterpret_cast<byte_ptr>(text);
  if (line != f.origin_line) find_origin_line(f, line, at);
  const input_window& in = f.scan.input;
  const uint64_t offset = in.block_offset + static_cast<uint64_t>(at - in.block);
  token_origin origin{0, line, static_cast<uint32_t>(offset - f.origin_line_start)};
  int room = f.scan.len;
  while (text < end) {
    const void* newline = std::memchr(text, '\n', static_cast<std::size_t>(end - text));
    const char* piece_end = newline != nullptr ? static_cast<const char*>(newline) + 1 : end;
    const int len = static_cast<int>(piece_end - text);
    note_origin(f.lay, room, origin.line, origin.column);
    emit_padded_text(f.lay, text, len);
    room = static_cast<int>(end - piece_end);
    ++origin.line;
    origin.column = 0;
    text = piece_end;
  }
}

__attribute__((noinline)) token_lookbehind put_noted(formatter& f, token_lookbehind prev,
                                                     token_kind kind, token_class cls) {
  scanner& scan = f.scan;
  if (f.strip_comments && is_comment_piece(kind))
    return put_comment_piece(f, prev, kind, scan.text, scan.len);
  place_separator(f, f.policy.entry(prev, cls), prev, scan.text, scan.len);
  if (is_plain_text(kind)) {
    const token_origin origin = origin_of(f, kind, scan.text);
    emit_noted_plain_text(f.lay, scan.text, scan.len, origin.line, origin.column);
  } else if (kind == TOK_STRING &&
             std::memchr(scan.text, '\n', static_cast<std::size_t>(scan.len)) != nullptr) {
    put_noted_lines(f);
  } else {
    if (kind != TOK_BLANK_LINE) note_token(f, kind);
    emit_padded_text(f.lay, scan.text, scan.len);
  }
  return remember(prev, cls, scan.len);
}

token_lookbehind put_stripped(formatter& f, token_lookbehind prev, token_kind kind,
                              token_class) {
  return put_comment_piece(f, prev, kind, f.scan.text, f.scan.len);
}

}  // namespace

bool uses_plain_path(plain_path plain, int right_limit) {
  switch (plain) {
    case plain_path::never: return false;
    case plain_path::always: return true;
    case plain_path::when_it_pays: break;
  }
  return right_limit >= PLAIN_RUN_NARROWEST && kernel_shuffles_bytes();
}

// One pass, with and without a map: the scanner's common path is built
// into it, which a second caller of next_token would cost. What a map
// needs is done aside: the loop tells the kinds it puts itself by one
// test a token, which it makes anyway, and a map takes them all away.
stream_outcome format_stream(formatter& f) {
  scanner& scan = f.scan;
  layout& lay = f.lay;
  begin_stream(scan);
  const bool mapped = lay.map != nullptr;
  uint32_t plain_kinds = ~kinds_with(TRAIT_TAB_OR_NEWLINE);
  uint32_t kinds_aside = f.strip_comments ? kinds_with(TRAIT_COMMENT) : 0;
  aside_putter put_aside = put_stripped;
  if (__builtin_expect(mapped, 0)) {
    // Every token is noted, and the scanner keeps the lines of assembler
    // blocks as they stood.
    f.origin_line = 0;
    if (!f.asm_source) f.asm_source = std::make_unique<char[]>(ASM_SOURCE_COPY);
    scan.asm_source = f.asm_source.get();
    plain_kinds = 0;
    kinds_aside = ~uint32_t{0};
    put_aside = put_noted;
  }
  f.stripper.end_stream();
  const bool modula = scan.options.modula_mode;
  token_lookbehind prev;
  if (scan.byte_order_mark) {
    // It stood at the start of the stream's first line.
    if (mapped) note_origin(lay, 3, 1, 0);
    emit_text(lay, BYTE_ORDER_MARK, 3);
    prev.cls = CLASS_BYTE_ORDER_MARK;
  } else if (first_token_reads_as_mark(scan)) {
    // It had white space in front of it, and keeps a blank: the output of
    // every stream can be the start of a file.
    emit_text(lay, " ", 1);
  }
  for (;;) {
    if (f.plain_tokens) prev = take_plain_run(f, prev);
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
    if (in_kinds(plain_kinds, kind)) {
      place_separator(f, f.policy.entry(prev, cls), prev, scan.text, scan.len);
      emit_plain_text(lay, scan.text, scan.len);
    } else {
      if (in_kinds(kinds_aside, kind)) {
        prev = put_aside(f, prev, kind, cls);
        continue;
      }
      place_separator(f, f.policy.entry(prev, cls), prev, scan.text, scan.len);
      emit_padded_text(lay, scan.text, scan.len);
    }
    prev = remember(prev, cls, scan.len);
  }
  f.stripper.end_stream();
  end_line(lay);
  return lay.out.write_failed ? stream_outcome::unwritable : stream_outcome::formatted;
}

}  // namespace pakto
