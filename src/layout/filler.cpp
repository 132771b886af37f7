// The line filler: collects separators and token text into the open line,
// keeps its width up to date, and prints finished lines.
#include <algorithm>
#include <cstring>

#include "layout/layout.h"
#include "layout/simd.h"

namespace pakto {

namespace {

constexpr int NO_TAB = LINE_CAPACITY;

// The blanks a separator prints; its code is never negative.
int blanks_of(int16_t code) {
  return static_cast<int>(static_cast<unsigned>(code) / 10u);
}

void reset_line(layout& lay) {
  lay.streamed = false;
  lay.line_len = 0;
  lay.line_col = 0;
  lay.separator_count = 0;
  lay.first_tab = NO_TAB;
  lay.last_tab = -1;
}

// The first n positions of the open line, holding `count` separators.
line_view open_line(layout& lay, int n, int count) {
  return {lay.line_buf, n, lay.separators, lay.separator_codes, count};
}

// Copies a run that is usually short in pieces of `piece` bytes; both ends
// have room for a piece more than the run. The pieces are moves of a fixed
// size, not a call, which costs more than the move itself for the short
// runs of a line and the registers of the loops that print one.
template <int piece = COPY_SLACK>
inline void copy_run(char* to, const char* from, int len) {
  std::memcpy(to, from, piece);
  for (int done = piece; __builtin_expect(done < len, 0); done += piece)
    std::memcpy(to + done, from + done, piece);
}

// Copies len bytes of text to `to` and returns how many come before the
// first tab or newline: len when there is none. One pass, where finding
// either byte and copying would take three calls of the C library, each
// more costly than the short texts of a line. The first TEXT_PIECE bytes
// are copied and tested whatever the length, without a branch on it: the
// lengths of comments follow no pattern a processor could predict. Both
// ends have room for TEXT_PIECE bytes more.
#if PAKTO_LAYOUT_SSE2
inline unsigned copy_sixteen_finding_tab_or_newline(char* to, const char* from) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
}

inline int copy_up_to_tab_or_newline(char* to, const char* from, int len) {
  static_assert(TEXT_PIECE == 64, "the first piece is four of sixteen bytes");
  uint64_t found = 0;
  for (int done = 0; done < TEXT_PIECE; done += 16)
    found |= uint64_t{copy_sixteen_finding_tab_or_newline(to + done, from + done)} << done;
  // TEXT_PIECE when none is found, without a branch on it.
  const int first = __builtin_ctzll(found | uint64_t{1} << 63) + (found == 0);
  if (__builtin_expect(len <= TEXT_PIECE, 1) || first < TEXT_PIECE) return std::min(first, len);
  for (int done = TEXT_PIECE;; done += 16) {
    const unsigned more = copy_sixteen_finding_tab_or_newline(to + done, from + done);
    if (more != 0) return std::min(done + __builtin_ctz(more), len);
    if (done + 16 >= len) return len;
  }
}
#else
inline int copy_up_to_tab_or_newline(char* to, const char* from, int len) {
  copy_run(to, from, len);
  int plain = 0;
  while (plain < len && from[plain] != '\t' && from[plain] != '\n') ++plain;
  return plain;
}
#endif

// Printing copies the long runs between the cuts of a line, and a line as
// it was put, in pieces of this many bytes, and the single tokens between
// the separators of a short line in pieces of COPY_SLACK: the line has room
// for them behind its end (LINE_SLACK), and the output block is asked for
// as many more.
constexpr int PRINT_PIECE = 64;
static_assert(PRINT_PIECE <= LINE_SLACK, "the line has room behind its end for a piece");

// Puts `count` blanks, in pieces of BLANK_PIECE bytes; the end has room
// for a piece more.
constexpr int BLANK_PIECE = 8;
inline void fill_blanks(char* to, int count) {
  std::memset(to, ' ', BLANK_PIECE);
  for (int done = BLANK_PIECE; __builtin_expect(done < count, 0); done += BLANK_PIECE)
    std::memset(to + done, ' ', BLANK_PIECE);
}

// How the separators of a line print: the blanks separator k prints and
// the blanks it holds in the line. A justified line without tabs: as the
// plan gives them, asked from left to right for every separator that may
// print other than it holds, each separator of the last pass counted as
// it is met.
struct as_planned {
  const int16_t* codes;
  const plain_justification& plan;
  int met = 0;
  int blanks(int k) { return justified_blanks(plan, codes[k], met); }
  int held(int k) const { return held_blanks(codes[k]); }
};

// The same by a remembered plan, whose last pass starts to reach its
// separators at first_reached.
struct as_remembered {
  const int16_t* codes;
  const remembered_plan& plan;
  int first_reached;
  int met = 0;
  int blanks(int k) {
    const int code = codes[k];
    return plan.blanks[code] + blank_of_last_pass((plan.in_last_pass >> code) & 1,
                                                  first_reached, plan.reached, met);
  }
  int held(int k) const { return held_blanks(codes[k]); }
};

// A line the passes widened: its codes as they left them, the blanks held
// as the codes were before.
struct as_widened {
  const int16_t* codes;
  const uint8_t* held_before;
  int blanks(int k) const { return codes[k] / 10; }
  int held(int k) const { return held_before[k]; }
};

// A line printed as it was put: each separator prints the blanks it holds.
struct as_held {
  const int16_t* codes;
  int blanks(int k) const { return held_blanks(codes[k]); }
  int held(int k) const { return held_blanks(codes[k]); }
};

// The segments of the tokens in the first n bytes of the open line, once
// it is printed with `added` blanks more than it holds, and the end of the
// output line when it is ended. The blanks of the separators have none:
// they come from nowhere, and a location on them is on the token before.
// The map's shifts tell where the blanks stand: the tokens' columns shift
// only at the separators that print other than they hold, and the segments
// take the shifts as they walk the tokens.
void map_printed_tokens(layout& lay, int n, int added, bool ends_line) {
  output_map& map = *lay.map;
  // The tokens printed: those before n, nearly always all but the last
  // token or none.
  const token_origin* const origins = map.origins;
  int printed = map.count;
  while (printed > 0 && origins[printed - 1].position >= n) --printed;
  map_tokens(map.writer, map.written_on_line, origins, printed, map.shifts, map.source,
             ends_line);
  // The origins printed are done with. What is left is nearly always the
  // one token behind the break, moved by a store rather than a call.
  if (map.count - printed == 1)
    map.origins[0] = map.origins[printed];
  else
    std::copy(map.origins + printed, map.origins + map.count, map.origins);
  map.count -= printed;
  map.written_on_line = ends_line ? 0 : map.written_on_line + n + added;
}

// Where the blanks a line adds stand, noted as it is printed: a shift at
// every separator that prints other than it holds, from the end of its
// bytes on. A line printed without a map notes none.
struct no_shifts {
  void note(int, int) {}
  int end() { return 0; }
};
struct noted_shifts {
  column_shift* at;
  int added = 0;  // blanks printed beyond those the line holds, so far
  void note(int from, int more) {
    // A separator that prints other blanks than it holds, but as many,
    // shifts nothing.
    if (more == 0) return;
    added += more;
    *at++ = {from, added};
  }
  int end() {
    *at = {NO_SHIFT, added};
    return added;
  }
};

// The segments of the first n bytes of the open line, printed with the
// separators marked in `cuts` (`words` words of them, as print_cuts takes
// them) as the rule gives them and every other as it is held: for a line
// not printed by print_cuts itself. The rule is asked about the marked
// separators from the left, as printing asks it.
template <typename print_rule>
__attribute__((noinline)) void map_line(layout& lay, int n, print_rule rule,
                                        const uint64_t* cuts, int words, bool ends_line) {
  noted_shifts shifts{lay.map->shifts};
  for (int w = 0; w < words; ++w) {
    for (uint64_t left = cuts[w]; left != 0; left &= left - 1) {
      const int k = 64 * w + __builtin_ctzll(left);
      const int at = lay.separators[k];
      if (at >= n) goto shifted;
      const int blanks = rule.blanks(k);
      shifts.note(at + rule.held(k), blanks - rule.held(k));
    }
  }
shifted:
  map_printed_tokens(lay, n, shifts.end(), ends_line);
}

// A line printed as it was put, or the start of one written out as it
// grows: no separator prints other than it holds.
void map_held_line(layout& lay, int n, bool ends_line) {
  map_line(lay, n, as_held{lay.separator_codes}, nullptr, 0, ends_line);
}

// Marks the separators that print other than the blanks they hold, 64 to
// a word, as plan_cuts does; returns the number of words.
template <typename print_rule>
int find_cuts(const print_rule& rule, int count, uint64_t* cuts) {
  const int words = (count + 63) / 64;
  for (int w = 0; w < words; ++w) cuts[w] = 0;
  for (int k = 0; k < count; ++k)
    cuts[k / 64] |= static_cast<uint64_t>(rule.blanks(k) != rule.held(k)) << (k % 64);
  return words;
}

// Prints the first n bytes of the open line, holding `count` separators
// and `width` columns wide, each separator as the blanks the rule gives it;
// then a newline. This way for a line too wide for the output block: one
// whose tabs make it that wide, or the rest of a line written out as it
// grew. A line with a separator in it is never wider than the right limit
// allows, so in practice this prints text alone.
template <typename print_rule>
void print_slowly(layout& lay, int n, int count, print_rule& rule) {
  static const char sixteen_blanks[] = "                ";
  int from = 0;
  for (int k = 0; k < count; ++k) {
    int at = lay.separators[k];
    write_output(lay.out, lay.line_buf + from, static_cast<std::size_t>(at - from));
    for (int left = rule.blanks(k); left > 0; left -= 16)
      write_output(lay.out, sixteen_blanks, static_cast<std::size_t>(std::min(left, 16)));
    from = at + rule.held(k);
  }
  write_output(lay.out, lay.line_buf + from, static_cast<std::size_t>(n - from));
  write_newline(lay.out);
}

// The same, straight into the output block: the line prints at most
// n + width bytes, since every blank is a column (a saturated width is
// still far more than the blanks a line can hold). The sum is taken in
// size_t, so that no width makes it wrap. Only the separators marked in
// `cuts` (find_cuts, plan_cuts, or all of them) cut the line's bytes, and
// the rule is asked about them from left to right; the rest of the line is
// copied as it stands. Where the cuts add blanks is noted in `shifts`.
// Returns false, printing nothing, when the block has no room for the
// line.
template <int piece, typename print_rule, typename shift_notes>
__attribute__((always_inline)) inline bool print_cuts_into_block(
    layout& lay, int n, int width, print_rule& rule, const uint64_t* cuts, int words,
    shift_notes& shifts) {
  std::size_t size = static_cast<std::size_t>(n) + static_cast<std::size_t>(width) + 1;
  char* out = reserve_output(lay.out, size + PRINT_PIECE + BLANK_PIECE);
  if (out == nullptr) return false;
  char* p = out;
  const char* const line = lay.line_buf;
  int from = 0;
  for (int w = 0; w < words; ++w) {
    for (uint64_t left = cuts[w]; left != 0; left &= left - 1) {
      const int k = 64 * w + __builtin_ctzll(left);
      const int at = lay.separators[k];
      copy_run<piece>(p, line + from, at - from);
      p += at - from;
      const int blanks = rule.blanks(k);
      fill_blanks(p, blanks);
      p += blanks;
      from = at + rule.held(k);
      shifts.note(from, blanks - rule.held(k));
    }
  }
  copy_run<piece>(p, line + from, n - from);
  p += n - from;
  *p++ = '\n';
  commit_output(lay.out, static_cast<std::size_t>(p - out));
  return true;
}

// With a map: the line printed as print_cuts prints it, the shifts noted on
// the way, then its segments.
template <int piece, typename print_rule>
__attribute__((noinline)) void print_mapped_cuts(layout& lay, int n, int count, int width,
                                                 print_rule& rule, const uint64_t* cuts,
                                                 int words) {
  noted_shifts shifts{lay.map->shifts};
  print_rule asked = rule;  // for map_line, should the block have no room
  if (print_cuts_into_block<piece>(lay, n, width, rule, cuts, words, shifts)) {
    map_printed_tokens(lay, n, shifts.end(), true);
    return;
  }
  map_line(lay, n, asked, cuts, words, true);
  print_slowly(lay, n, count, rule);
}

template <int piece, typename print_rule>
void print_cuts(layout& lay, int n, int count, int width, print_rule& rule,
                const uint64_t* cuts, int words) {
  if (__builtin_expect(lay.map != nullptr, 0)) {
    print_mapped_cuts<piece>(lay, n, count, width, rule, cuts, words);
    return;
  }
  no_shifts none;
  if (!print_cuts_into_block<piece>(lay, n, width, rule, cuts, words, none))
    print_slowly(lay, n, count, rule);
}

// Prints the first n bytes of the open line as they were put, and a
// newline: each separator holds what it prints, so the line is its own
// text.
void print_line(layout& lay, int n) {
  if (__builtin_expect(lay.map != nullptr, 0)) map_held_line(lay, n, true);
  char* out = reserve_output(lay.out, static_cast<std::size_t>(n) + 1 + PRINT_PIECE);
  if (out == nullptr) {
    write_output(lay.out, lay.line_buf, static_cast<std::size_t>(n));
    write_newline(lay.out);
    return;
  }
  copy_run<PRINT_PIECE>(out, lay.line_buf, n);
  out[n] = '\n';
  commit_output(lay.out, static_cast<std::size_t>(n) + 1);
}

// A line of few separators is printed separator by separator: finding
// its cuts would cost more than it saves.
constexpr int FEW_SEPARATORS = 8;

static_assert(FEW_SEPARATORS < 1 << KEY_COUNT_BITS, "a key counts every separator of a short line");

// The remembered plan of the open line's first `count` separators, a short
// line `width` columns wide: found in the memo, or worked out and put
// there. Null when the line's plan is not one to remember.
const remembered_plan* plan_of_short_line(layout& lay, int count, int width) {
  const int16_t* codes = lay.separator_codes;
  const int limit = lay.options.right_limit;
  const int deficit = limit - width;
  if (deficit >= KEY_DEFICITS) return nullptr;
  // The same eight steps for every line, those past its separators adding
  // nothing: a loop as long as the line would end at a count no processor
  // could predict. The codes past them are those of earlier lines, or the
  // -1 that put_plainly stores where no separator stands.
  static constexpr uint64_t NIBBLE_OF[16] = {
      uint64_t{1} << 0,  uint64_t{1} << 4,  uint64_t{1} << 8,  uint64_t{1} << 12,
      uint64_t{1} << 16, uint64_t{1} << 20, uint64_t{1} << 24, uint64_t{1} << 28,
      uint64_t{1} << 32, uint64_t{1} << 36, uint64_t{1} << 40, 0, 0, 0, 0, 0};
  static_assert(KEY_COUNT_BITS == 4 && PLAIN_CODES == 11, "a nibble for each code");
  uint64_t key = uint64_t(deficit) << KEY_DEFICIT_SHIFT;
  for (int k = 0; k < FEW_SEPARATORS; ++k)
    key += NIBBLE_OF[codes[k] & 15] & (uint64_t{0} - uint64_t{k < count});
  plan_memo& memo = lay.plans;
  if (__builtin_expect(memo.target != limit, 0)) forget_plans(memo, limit);
  remembered_plan& slot = memo_slot(memo, key);
  if (slot.key == key || remember_plan(slot, key, limit)) return &slot;
  return nullptr;
}

// Prints the first n bytes of the open line, holding `count` separators
// and `width` columns wide, justified to the right limit by the plan for
// a line without tabs.
void print_planned_line(layout& lay, int n, int count, int width, bool from_right) {
  const int16_t* codes = lay.separator_codes;
  const int limit = lay.options.right_limit;
  plain_justification plan;
  if (count <= FEW_SEPARATORS) {
    const uint64_t every[1] = {(uint64_t{1} << count) - 1};
    if (const remembered_plan* known = plan_of_short_line(lay, count, width)) {
      as_remembered rule{codes, *known,
                         (known->admitted - known->reached) & -int{from_right}};
      print_cuts<COPY_SLACK>(lay, n, count, limit, rule, every, 1);
      return;
    }
    int code_count[PLAIN_CODES] = {};
    for (int k = 0; k < count; ++k) ++code_count[codes[k]];
    plan_plain_justification(code_count, width, limit, from_right, plan);
    as_planned rule{codes, plan};
    print_cuts<COPY_SLACK>(lay, n, count, width, rule, every, 1);
    return;
  }
  code_map& map = lay.codes_by_value;
  map_codes(codes, count, map);
  plan_plain_justification(map.count, width, limit, from_right, plan);
  uint64_t cuts[SEPARATOR_WORDS];
  plan_cuts(plan, map, cuts);
  as_planned rule{codes, plan};
  print_cuts<PRINT_PIECE>(lay, n, count, width, rule, cuts, map.words);
}

// Takes off the separators that end the first n positions, `count` of them
// separators and `width` columns wide: a printed line never ends in blanks
// of the layout's own. Token text is never trimmed, white space at its end
// included, since it passes byte for byte: a comment line printed whole
// keeps the blanks and tabs it ends in.
void drop_trailing_separators(const layout& lay, int& n, int& count, int& width) {
  while (count > 0 &&
         lay.separators[count - 1] + held_blanks(lay.separator_codes[count - 1]) == n) {
    --count;
    n -= held_blanks(lay.separator_codes[count]);
    width -= blanks_of(lay.separator_codes[count]);  // no tab stands behind it
  }
}

// Prints the first n positions, holding `count` separators and `width`
// columns wide, as a broken line: trimmed, justified when narrower than the
// limit, and printed in the direction's turn.
void output_broken_line(layout& lay, int n, int count, int width) {
  drop_trailing_separators(lay, n, count, width);
  bool from_right = lay.pad_from_right;
  lay.pad_from_right = !lay.pad_from_right;
  const int limit = lay.options.right_limit;
  if (width >= limit || count == 0) {
    print_line(lay, n);
    return;
  }
  // Blanks move tabs only behind the first separator: a line whose tabs
  // all stand before it widens one column a blank, and is justified as it
  // is printed.
  const int16_t* codes = lay.separator_codes;
  if (!(lay.first_tab < n && lay.last_tab >= lay.separators[0] + held_blanks(codes[0]))) {
    print_planned_line(lay, n, count, width, from_right);
    return;
  }
  for (int k = 0; k < count; ++k) lay.tabs.held[k] = static_cast<uint8_t>(held_blanks(codes[k]));
  justify_passes(open_line(lay, n, count), width, limit, lay.options.tab_stop,
                 from_right, lay.tabs);
  as_widened rule{codes, lay.tabs.held};
  uint64_t cuts[SEPARATOR_WORDS];
  const int words = find_cuts(rule, count, cuts);
  print_cuts<PRINT_PIECE>(lay, n, count, width, rule, cuts, words);
}

// The origins of the tokens from position `from` on, which move to the
// front of the line (those before it are printed).
void move_origins_to_front(output_map& map, int from) {
  for (int i = 0; i < map.count; ++i) map.origins[i].position -= from;
}

// Moves the `rest` bytes from `from` on to the start of the line. The rest
// is nearly always one token, moved in a fixed number of bytes that a
// plain token never passes: the line has room for that many behind its
// end, and the bytes are all read before any is written.
void move_rest_to_front(layout& lay, int from, int rest) {
  if (__builtin_expect(rest <= LINE_SLACK, 1)) {
    // Through a buffer of a fixed size: moves the compiler makes itself,
    // where a move of overlapping bytes would be a call.
    char moved[LINE_SLACK];
    std::memcpy(moved, lay.line_buf + from, LINE_SLACK);
    std::memcpy(lay.line_buf, moved, LINE_SLACK);
  } else
    std::memmove(lay.line_buf, lay.line_buf + from, static_cast<std::size_t>(rest));
}

// Prints the line up to its latest separator as a broken line and keeps the
// rest open; a line without separators is printed whole.
void break_once(layout& lay) {
  const int tab_stop = lay.options.tab_stop;
  int rest_start = lay.line_len;
  if (lay.separator_count > 0) {
    int at = lay.separators[lay.separator_count - 1];
    rest_start = at + held_blanks(lay.separator_codes[lay.separator_count - 1]);
    // The rest holds no separator; without a tab it is one column a byte.
    int before = lay.last_tab >= rest_start
                     ? measure(open_line(lay, at, lay.separator_count - 1), tab_stop)
                     : lay.line_col -
                           blanks_of(lay.separator_codes[lay.separator_count - 1]) -
                           (lay.line_len - rest_start);
    output_broken_line(lay, at, lay.separator_count - 1, before);
  } else {
    output_broken_line(lay, lay.line_len, lay.separator_count, lay.line_col);
    lay.streamed = false;
  }
  int rest = lay.line_len - rest_start;
  if (__builtin_expect(lay.map != nullptr, 0)) move_origins_to_front(*lay.map, rest_start);
  move_rest_to_front(lay, rest_start, rest);
  lay.line_len = rest;
  lay.separator_count = 0;
  if (lay.last_tab < rest_start) {
    lay.first_tab = NO_TAB;
    lay.last_tab = -1;
    lay.line_col = rest;
    return;
  }
  // Tab stops count from the new first column.
  lay.last_tab -= rest_start;
  lay.first_tab = 0;
  while (lay.line_buf[lay.first_tab] != '\t') ++lay.first_tab;
  lay.line_col = measure(open_line(lay, rest, 0), tab_stop);
}

// Breaks the line until what is left is narrower than the limit: the rest
// behind the latest separator holds no separator, so a rest that is itself
// too wide is printed whole. Kept out of line: it runs once an output line,
// put_separator once a token.
__attribute__((noinline)) void break_line(layout& lay) {
  while (lay.line_col >= lay.options.right_limit) break_once(lay);
}

// Writes out the open line, which holds no separator, whole: token text is
// never trimmed, so nothing at its end need be held back. The line stays
// open and as wide as it was, its width saturated: this is where a line of
// glued tokens can grow without bound.
void write_out_open_text(layout& lay) {
  if (__builtin_expect(lay.map != nullptr, 0)) map_held_line(lay, lay.line_len, false);
  write_output(lay.out, lay.line_buf, static_cast<std::size_t>(lay.line_len));
  lay.line_len = 0;
  lay.line_col = std::min(lay.line_col, WIDE_LINE);
  lay.first_tab = NO_TAB;
  lay.last_tab = -1;
  lay.streamed = true;
}

// Makes room for a token of len bytes, which never splits. A token that
// does not fit finds the line far wider than any right limit: every
// separator stands before a token, so over half of the line is text, over
// 1500 columns. Whatever follows, the next separator, newline or end of the
// line then breaks it at its latest separator and prints the rest, which
// holds no separator, whole and unjustified. So the line is broken there
// now, and a rest that still leaves no room is written out as it grows:
// the output is that of a line without bounds, in bounded memory. Kept out
// of line: it runs once in thousands of tokens, and inlined it would crowd
// the formatting loop that calls make_room once a token.
__attribute__((noinline)) void make_room_slowly(layout& lay, int len) {
  if (lay.separator_count > 0) break_once(lay);
  if (lay.line_len + len > LINE_CAPACITY) write_out_open_text(lay);
}

void make_room(layout& lay, int len) {
  if (lay.line_len + len > LINE_CAPACITY) make_room_slowly(lay, len);
}

void put_separator(layout& lay, int16_t code) {
  if (lay.line_col > lay.options.right_limit) break_line(lay);
  if (lay.line_len <= 0) return;  // no separator at the start of a line
  lay.line_buf[lay.line_len] = ' ';
  lay.separators[lay.separator_count] = lay.line_len;
  lay.separator_codes[lay.separator_count++] = code;
  lay.line_len += held_blanks(code);
  lay.line_col += blanks_of(code);
}

// A newline in token text prints the open line, even an empty one. A line
// too wide is broken first; when the break has printed all of it, the
// newline adds no empty line of its own: it ends the line the break printed.
void put_newline(layout& lay) {
  if (__builtin_expect(lay.map != nullptr, 0) && lay.line_len == 0 && lay.map->count > 0) {
    // A piece that is its newline alone (an empty line of a comment or of
    // a literal) prints an empty line, and its segment begins that line,
    // not the next.
    map_printed_tokens(lay, 1, 0, true);
    write_newline(lay.out);
    reset_line(lay);
    return;
  }
  if (lay.line_col >= lay.options.right_limit) {
    const bool breaks = lay.line_col > lay.options.right_limit;
    put_separator(lay, SP_END);
    if (breaks && lay.line_len == 0) {
      reset_line(lay);
      return;
    }
  }
  print_line(lay, lay.line_len);
  reset_line(lay);
}

// Appends text without newlines; a tab moves to the next tab stop.
void append_text(layout& lay, const char* text, int len) {
  std::memcpy(lay.line_buf + lay.line_len, text, static_cast<std::size_t>(len));
  const char* tab =
      static_cast<const char*>(std::memchr(text, '\t', static_cast<std::size_t>(len)));
  if (tab == nullptr) {
    lay.line_len += len;
    lay.line_col += len;
    return;
  }
  const int tab_stop = lay.options.tab_stop;
  lay.first_tab = std::min(lay.first_tab, lay.line_len + static_cast<int>(tab - text));
  // From tab to tab: the bytes between are one column each. Tabs often
  // stand side by side (indentation), and the next one is then not searched.
  const char* end = text + len;
  do {
    int run = static_cast<int>(tab - text);
    lay.line_col = width_after_tab(lay.line_col + run, tab_stop);
    lay.line_len += run;
    lay.last_tab = lay.line_len++;
    text = tab + 1;
    tab = text < end && *text == '\t'
              ? text
              : static_cast<const char*>(
                    std::memchr(text, '\t', static_cast<std::size_t>(end - text)));
  } while (tab != nullptr);
  lay.line_len += static_cast<int>(end - text);
  lay.line_col += static_cast<int>(end - text);
}

void put_text(layout& lay, const char* text, int len) {
  while (len > 0) {
    const char* newline =
        static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(len)));
    if (newline == nullptr) {
      append_text(lay, text, len);
      return;
    }
    int run = static_cast<int>(newline - text);
    append_text(lay, text, run);
    put_newline(lay);
    text += run + 1;
    len -= run + 1;
  }
}

}  // namespace

void emit_separator(layout& lay, int16_t code) {
  make_room(lay, 1);
  put_separator(lay, code);
}

void emit_text(layout& lay, const char* text, int len) {
  make_room(lay, len);
  put_text(lay, text, len);
}

// Token text that is read in pieces: the bytes before its first tab or
// newline go in as plain text, with a single copy; what a tab or newline
// begins goes the measured way. A piece that only ends in its newline, as
// the lines of a comment do, prints the line at once.
void emit_padded_text(layout& lay, const char* text, int len) {
  make_room(lay, len);
  const int plain = copy_up_to_tab_or_newline(lay.line_buf + lay.line_len, text, len);
  lay.line_len += plain;
  lay.line_col += plain;
  if (plain == len) return;
  if (plain == len - 1 && text[plain] == '\n') {
    put_newline(lay);
    return;
  }
  put_text(lay, text + plain, len - plain);
}

void emit_plain_text(layout& lay, const char* text, int len) {
  make_room(lay, len);
  copy_run(lay.line_buf + lay.line_len, text, len);
  lay.line_len += len;
  lay.line_col += len;
}

void abandon_line(layout& lay) {
  if (lay.map != nullptr) {
    lay.map->count = 0;
    if (lay.streamed) map_held_line(lay, 0, true);
    forget_notes(lay.map->writer);
  }
  if (lay.streamed) write_newline(lay.out);
  reset_line(lay);
}

void note_origin(layout& lay, int len, uint32_t line, uint32_t column) {
  // Room first, so that the text lands where the note says.
  make_room(lay, len);
  output_map& map = *lay.map;
  map.token_start = lay.line_len;
  map.origins[map.count++] = {lay.line_len, line, column,
                              note_near(map.writer, map.source, line, column)};
}

void note_made_origin(layout& lay, int len, uint32_t line, uint32_t column, uint32_t near) {
  make_room(lay, len);
  output_map& map = *lay.map;
  map.token_start = lay.line_len;
  map.origins[map.count++] = {lay.line_len, line, column, near};
}

void emit_noted_plain_text(layout& lay, const char* text, int len, uint32_t line,
                           uint32_t column) {
  make_room(lay, len);
  output_map& map = *lay.map;
  const int at = lay.line_len;
  int col = lay.line_col;
  // The separator before the token has just stored both counts, one by
  // one: read together, as the compiler would have them, they would wait
  // for those stores to drain, once a token.
  __asm__("" : "+r"(col));
  map.token_start = at;
  map.origins[map.count++] = {at, line, column, note_near(map.writer, map.source, line, column)};
  copy_run(lay.line_buf + at, text, len);
  lay.line_len = at + len;
  lay.line_col = col + len;
}

void note_origin_within(layout& lay, int offset, uint32_t line, uint32_t column) {
  output_map& map = *lay.map;
  if (map.count < ORIGIN_CAPACITY)
    map.origins[map.count++] = {map.token_start + offset, line, column,
                                note_near(map.writer, map.source, line, column)};
}

void restart_layout(layout& lay, int fd) {
  reset_line(lay);
  lay.pad_from_right = false;
  restart_output(lay.out, fd);
}

void end_line(layout& lay) {
  put_separator(lay, SP_END);
  drop_trailing_separators(lay, lay.line_len, lay.separator_count, lay.line_col);
  if (lay.line_len > 0) print_line(lay, lay.line_len);
  reset_line(lay);
}

}  // namespace pakto
