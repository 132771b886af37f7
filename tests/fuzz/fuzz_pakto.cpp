// libFuzzer target for the whole program: the option phase, the reader, the
// scanner, the formatting pass, the layout and the writer, on one input at a
// time.
//
// Input format:
//
//   OPTION LINE "\n" SOURCE
//
// The option line is everything before the first newline byte (the whole
// input when there is none, with an empty source). It is cut at blanks
// (0x20 only; runs of blanks count as one) into the words of a command line
// that follow the program name, so "-bc -r 0x40 -t4" or "-r600" reach every
// path of the option phase, errors included. When the options are rejected
// (or help is asked for) the program would exit before reading anything,
// and so does nothing here. Otherwise the words from the first operand on
// stand for files: the source is formatted once for each of them (at most
// MAX_STREAMS times), or once when there is none, all into one output, as
// the program formats its operands in turn. No file is opened.
//
// Some words are not for the command line; they are taken out before the
// options are read, and of several of one kind the last counts:
//   "*N"   (1 to 4 digits, not all 0) makes the source N copies of itself,
//          end to end, as many as 16 KiB hold (8 KiB in fuzz_pakto, the
//          target for small inputs, where a source formatted several times
//          over stays within 8 KiB too). With it a small input
//          reaches the limits of the program: a token of over 1023 bytes, a
//          comment line too long, an open line that fills its buffer, an
//          output larger than the output block (with several streams).
//   "**N"  the same, as many copies as 5 MiB hold: a comment of over
//          64 KiB, a line of over 2^31 columns (4200 copies of a literal of
//          1021 tabs under -t512), an input of megabytes. Such inputs take
//          long: only the target built with PAKTO_FUZZ_LARGE,
//          fuzz_pakto_large, makes them, and they are kept out of the seeds
//          (see tests/fuzz/large). In fuzz_pakto, the one for small inputs
//          that runs thousands of them a second, "**N" is "*N".
//   "!rN"  reads return at most N bytes (their sizes cycle from 1 to N),
//          and every fourth read is interrupted (EINTR) before it reads;
//   "!eN"  reads fail (EIO) once N bytes of the stream are read;
//   "!wN"  the output goes to a file through the program's writer, which
//          writes at most N bytes a call (N 0: as much as it asks), every
//          fourth write interrupted (EINTR) before it writes;
//   "!fN"  the same, and writes fail (ENOSPC) once N bytes are written.
//   (N of 1 to 8 digits.) Reads and writes pass through the function
//   pointers of the program's input window and output buffer.
//   "!m"   the run writes a source map of its output, as --map does (each
//          stream a source of its own); see "The map" below.
//
// Every input gets a run of its own (settings, scanner, layout, output),
// made as the program makes it, so an input gives the same result whatever
// ran before it. Besides what the sanitizers find, every run is checked for
// these properties; a violation aborts, so the fuzzer keeps the input.
//
// Whole lines: the output is empty or ends with a newline, and holds no
// carriage return and no Ctrl-Z (the reader drops the one and ends the
// stream at the other), after malformed input too.
//
// The round trip. The output of each stream is read back, apart from the
// others, by the tests' own token reader (tests/reference, written from the
// rules of README.md and pakto.1, sharing no code with the program) under
// the same options, and gives the tokens of the source: the same kinds and
// texts, a comment
// as one token of its pieces joined (its exact bytes), a line of an
// assembler block and a line comment without their newline, blank-line
// tokens left out, everything after the program's final "end." as one
// token of its bytes but white space, and the byte order mark in front.
// The tokens read are those of the source as the reader delivers it
// (carriage returns made line ends, cut at the first Ctrl-Z, and at a
// failed read), read by the same reader in one go. Under -s the comments
// that are to go are left out of them; which comments those are is decided
// by the tests' one reading of the rule (reference::strip_keeps), from each
// comment's own bytes. Where
// a failed read cut a comment or an assembler block short, the output ends
// inside it too, and scans to its pieces and no further.
//
// The lines. The source's tokens are found in the output by its non-blank
// bytes, which the round trip shows to be the same. Then:
//   - no token is split across lines, and a line ends wherever the input
//     calls for it: behind a token that ends with a newline, before a
//     blank line, before a lead comment under -c, behind the final "." and
//     at the end of the stream;
//   - a line wider than the right limit (tabs measured with the tab stop)
//     holds one unbreakable piece: a single token, or tokens the program
//     never parts (see never_parted), with nothing between them;
//   - a broken line, a line that ended for none of the reasons above, that
//     holds two tokens the program may part and holds no tab, is exactly
//     the right limit wide; and a line is broken only when the piece the
//     next line begins with would not have fit behind it;
//   - every empty line is a blank line of the input, or an empty line of a
//     comment or of an assembler block;
//   - in the program text before the notes, lines have no indentation and
//     no trailing blank, and only blanks stand between two tokens of a line.
//
// Malformed input. The stream stops with the diagnostic the rules give for
// the same source read in one go, message and line. The lines it printed are those
// the same options print for the source cut just before the token that is
// malformed, line for line; only the last may be cut short, when it was
// written out as it grew (1 KiB or longer). The open line is lost.
//
// Reads and writes. Short and interrupted reads give the tokens of whole
// reads. After a failed read the stream ends there and the failure is
// reported. Through the program's writer the output is written whole, or,
// when a write fails, the output up to the failing byte exactly; the
// failure is reported, and nothing is read or written after it.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include "pass/format.h"
#include "driver/options.h"
#include "reference_reader.h"
#include "strip_rules.h"

namespace {

using reference::kind;

constexpr int MAX_STREAMS = 8;
constexpr long MAX_REPEAT = 9999;
#if PAKTO_FUZZ_LARGE
constexpr std::size_t MAX_SOURCE = 16u << 10;  // with "*N"
#else
// Twice the open line's capacity: enough for every limit but the output
// block's, which the large target reaches.
constexpr std::size_t MAX_SOURCE = 8u << 10;
#endif
// Source bytes times streams: a large source is formatted fewer times.
#if PAKTO_FUZZ_LARGE
constexpr std::size_t MAX_LARGE_SOURCE = 5u << 20;  // with "**N"
constexpr std::size_t MAX_FORMATTED = 4u << 20;
#else
// Large inputs have a target of their own, and so has the output of many
// streams of a long source (at -r512 a stream of 16 KiB takes some 70 ms
// here, against a millisecond or less for most inputs).
constexpr std::size_t MAX_LARGE_SOURCE = MAX_SOURCE;
constexpr std::size_t MAX_FORMATTED = MAX_SOURCE;
#endif
// A line that may have been written out as it grew, before malformed input
// ended it.
constexpr std::size_t LONG_LINE = 1024;

// The message goes where the sanitizer reports go: libFuzzer keeps that
// stream open when it closes the target's standard error (-close_fd_mask=2).
[[noreturn]] void violated(const std::string& what) {
  std::string message = "fuzz_pakto: property violated: " + what;
  __sanitizer_report_error_summary(message.c_str());
  std::abort();
}

bool is_blank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// A short, printable form of some bytes, for the messages.
std::string shown(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && out.size() < 60; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (out.size() >= 60) out += "...";
  return "\"" + out + "\"";
}

// ---------------------------------------------------------------------------
// The words of the option line.

struct seam_plan {
  long read_chunk = 0;      // !rN
  long read_error_at = -1;  // !eN
  long write_chunk = 0;     // !wN
  long write_fail_at = -1;  // !fN
  bool to_file = false;     // !w or !f: the output goes through the writer
  bool map = false;         // !m: a source map of the output
  bool reads_planned() const { return read_chunk > 0 || read_error_at >= 0; }
};

// The decimal number of 1 to max_digits digits from word[from] on, or -1.
long number_in(const std::string& word, std::size_t from, std::size_t max_digits) {
  if (word.size() <= from || word.size() - from > max_digits) return -1;
  long n = 0;
  for (std::size_t i = from; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return -1;
    n = n * 10 + (word[i] - '0');
  }
  return n;
}

struct repetition {
  long copies = 1;
  std::size_t max_bytes = MAX_SOURCE;
};

// Takes a word of the target's own; false when it is for the command line.
bool take_target_word(const std::string& word, repetition& repeat, seam_plan& plan) {
  if (word.size() >= 2 && word[0] == '*') {
    const bool large = word[1] == '*';
    long n = number_in(word, large ? 2 : 1, 4);
    if (n <= 0) return false;
    repeat = {n, large ? MAX_LARGE_SOURCE : MAX_SOURCE};
    return true;
  }
  if (word == "!m") {
    plan.map = true;
    return true;
  }
  if (word.size() < 3 || word[0] != '!') return false;
  long n = number_in(word, 2, 8);
  if (n < 0) return false;
  switch (word[1]) {
    case 'r':
      if (n == 0) return false;
      plan.read_chunk = n;
      return true;
    case 'e':
      plan.read_error_at = n;
      return true;
    case 'w':
      plan.write_chunk = n;
      plan.to_file = true;
      return true;
    case 'f':
      plan.write_fail_at = n;
      plan.to_file = true;
      return true;
  }
  return false;
}

std::vector<std::string> option_words(const uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != ' ') {
      word.push_back(static_cast<char>(data[i]));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// ---------------------------------------------------------------------------
// Reads and writes through the program's function pointers.

struct seam_state {
  seam_plan plan;
  unsigned long read_calls = 0;
  unsigned long write_calls = 0;
  long written = 0;
  bool write_failed = false;  // a write has failed
  long reads_after_failure = 0;
  long writes_after_failure = 0;
};
seam_state seams;

// The source is a file in memory, rewound for each stream: its offset is
// what the stream has read so far.
ssize_t planned_read(int fd, void* to, std::size_t room) {
  if (seams.write_failed) ++seams.reads_after_failure;
  const seam_plan& plan = seams.plan;
  const unsigned long call = seams.read_calls++;
  if (plan.read_chunk > 0 && call % 4 == 3) {
    errno = EINTR;
    return -1;
  }
  std::size_t n = room;
  if (plan.read_error_at >= 0) {
    const long at = static_cast<long>(::lseek(fd, 0, SEEK_CUR));
    if (at >= plan.read_error_at) {
      errno = EIO;
      return -1;
    }
    n = std::min(n, static_cast<std::size_t>(plan.read_error_at - at));
  }
  if (plan.read_chunk > 0)
    n = std::min(n, static_cast<std::size_t>(call % static_cast<unsigned long>(plan.read_chunk)) + 1);
  return ::read(fd, to, n);
}

ssize_t planned_write(int fd, const void* from, std::size_t n) {
  if (seams.write_failed) ++seams.writes_after_failure;
  const seam_plan& plan = seams.plan;
  const unsigned long call = seams.write_calls++;
  if (plan.write_chunk > 0 && call % 4 == 3) {
    errno = EINTR;
    return -1;
  }
  if (plan.write_fail_at >= 0) {
    if (seams.written >= plan.write_fail_at) {
      seams.write_failed = true;
      errno = ENOSPC;
      return -1;
    }
    n = std::min(n, static_cast<std::size_t>(plan.write_fail_at - seams.written));
  }
  if (plan.write_chunk > 0) n = std::min(n, static_cast<std::size_t>(plan.write_chunk));
  ssize_t done = ::write(fd, from, n);
  if (done > 0) seams.written += done;
  return done;
}

int file_of(const std::string& bytes) {
  int fd = ::memfd_create("fuzz-pakto", 0);
  if (fd < 0) violated("fuzz target: no file in memory");
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) violated("fuzz target: the file in memory cannot be written");
    done += static_cast<std::size_t>(n);
  }
  return fd;
}

std::string contents_of(int fd) {
  std::string bytes;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

// ---------------------------------------------------------------------------
// Tokens as the tests' own reader reads them (tests/reference), with where
// they stand: the rules as README.md and pakto.1 give them, not the
// program's scanner, whose faults the checks would share.

using piece = reference::token;

struct scan_result {
  std::vector<piece> pieces;  // up to the end, or up to the malformed token
  bool byte_order_mark = false;
  bool malformed = false;
  reference::fault what = reference::fault::none;
  std::string diagnostic;  // the program's line for it: "pakto: ... at #N"
  long error_at = -1;  // where the token that is malformed begins
  bool read_failed = false;
};

// Reads `bytes` (text as the program's reader delivers it); with
// `fail_at_end` the text ends where a read failed.
scan_result scan_text(const std::string& bytes, const pakto::settings& chosen,
                      bool fail_at_end = false) {
  reference::reading r =
      reference::read_tokens(bytes, {chosen.modula_mode, chosen.blank_lines, chosen.nested_comments}, fail_at_end);
  scan_result result;
  result.pieces = std::move(r.tokens);
  result.byte_order_mark = r.byte_order_mark;
  result.malformed = r.malformed != reference::fault::none;
  result.what = r.malformed;
  if (result.malformed) {
    result.diagnostic = reference::located_message(r);
    result.error_at = static_cast<long>(r.fault_at);
  }
  result.read_failed = fail_at_end && !result.malformed;
  return result;
}

// ---------------------------------------------------------------------------
// Comments, whole, and the ones -s keeps.

bool contains_folded(const std::string& text, const char* word) {
  const std::size_t n = std::strlen(word);
  for (std::size_t i = 0; i + n <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < n && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k]) ++k;
    if (k == n) return true;
  }
  return false;
}

struct comment_group {
  std::size_t first = 0, last = 0;  // its pieces
  std::string whole;
  bool finished = false;  // its last piece closes it, or it is a line comment
  bool read_nested = false;       // read with nesting on
};

// The comments of a scan, each of its pieces joined: a line comment is one
// whole comment by itself; any other goes on while its pieces run to
// their line ends.
std::vector<comment_group> comments_of(const std::vector<piece>& pieces) {
  std::vector<comment_group> groups;
  bool inside = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const piece& p = pieces[i];
    if (!reference::is_comment(p.what)) continue;
    if (!inside) groups.push_back({i, i, "", false, false});
    comment_group& g = groups.back();
    g.last = i;
    g.whole += p.text;
    inside = reference::is_open_comment(p.what);
    g.finished = !inside;
    g.read_nested = p.read_nested;
  }
  return groups;
}

// ---------------------------------------------------------------------------
// Token sequences as the round trip compares them.

enum : uint8_t {
  SAME_COMMENT = 100,  // a whole comment, all kinds alike
  SAME_ASM_LINE,       // a line of an assembler block, without its newline
  SAME_NOTES,          // the non-blank bytes after the final "."
  SAME_OPEN_COMMENT,   // the pieces of a comment a failed read cut short
};

struct same_token {
  uint8_t kind;
  std::string text;
  bool operator==(const same_token& o) const { return kind == o.kind && text == o.text; }
};

struct token_sequence {
  bool byte_order_mark = false;
  std::vector<same_token> tokens;
  bool in_asm_block = false;  // the stream ended inside an assembler block
};

std::string without_newline(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string ink_of(const std::string& text) {
  std::string ink;
  for (unsigned char c : text)
    if (!is_blank(c)) ink.push_back(static_cast<char>(c));
  return ink;
}

bool is_word(const piece& p, const char* word) {
  return p.what == kind::word && p.text.size() == std::strlen(word) &&
         contains_folded(p.text, word);
}

token_sequence sequence_of(const std::vector<piece>& pieces, bool byte_order_mark,
                           bool modula) {
  token_sequence seq;
  seq.byte_order_mark = byte_order_mark;
  std::string comment, notes;
  bool inside = false, in_notes = false, in_asm = false;
  for (const piece& p : pieces) {
    if (p.what == kind::blank_line) continue;
    if (in_notes) {
      notes += ink_of(p.text);
      continue;
    }
    if (p.line_comment) {
      seq.tokens.push_back({SAME_COMMENT, without_newline(p.text)});
      continue;
    }
    if (reference::is_comment(p.what)) {
      comment += p.text;
      inside = reference::is_open_comment(p.what);
      if (!inside) {
        seq.tokens.push_back({SAME_COMMENT, comment});
        comment.clear();
      }
      continue;
    }
    if (reference::is_asm(p.what)) {
      seq.tokens.push_back({SAME_ASM_LINE, without_newline(p.text)});
      continue;
    }
    seq.tokens.push_back({static_cast<uint8_t>(p.what), p.text});
    if (!modula && is_word(p, "asm"))
      in_asm = true;
    else if (in_asm && p.what == kind::word)
      in_asm = false;  // the "end" that closes the block
    if (p.what == kind::final_dot) in_notes = true;
  }
  if (inside) seq.tokens.push_back({SAME_OPEN_COMMENT, comment});
  if (in_notes) seq.tokens.push_back({SAME_NOTES, notes});
  seq.in_asm_block = in_asm && !in_notes;
  return seq;
}

const char* same_kind_name(uint8_t k) {
  switch (k) {
    case SAME_COMMENT: return "COMMENT";
    case SAME_ASM_LINE: return "ASM";
    case SAME_NOTES: return "NOTES";
    case SAME_OPEN_COMMENT: return "OPEN_COMMENT";
  }
  return reference::name_of(static_cast<kind>(k));
}

// Where two sequences part, for the message; empty when they are equal.
std::string difference(const token_sequence& want, const token_sequence& got) {
  if (want.byte_order_mark != got.byte_order_mark)
    return want.byte_order_mark ? "the byte order mark is lost" : "a byte order mark came in";
  std::size_t i = 0;
  while (i < want.tokens.size() && i < got.tokens.size() && want.tokens[i] == got.tokens[i]) ++i;
  if (i == want.tokens.size() && i == got.tokens.size()) return "";
  auto token = [](const std::vector<same_token>& tokens, std::size_t k) {
    if (k >= tokens.size()) return std::string("the end");
    return std::string(same_kind_name(tokens[k].kind)) + " " + shown(tokens[k].text);
  };
  return "token " + std::to_string(i + 1) + ": " + token(want.tokens, i) + " came back as " +
         token(got.tokens, i);
}

// ---------------------------------------------------------------------------
// What the output of a stream must scan back to.

struct expectation {
  std::vector<piece> pieces;  // the tokens printed, in order
  token_sequence sequence;
};

// The tokens a stream prints, from the scan of its source: all of them, or
// under -s all but the comments that reference::strip_keeps drops. A
// comment that a failed read cut short gives a second expectation, with it
// and without it: the rules cannot settle it from the bytes read. (A
// comment that the input's end ends after the final "." is whole as it
// stands.)
std::vector<expectation> expectations_of(const scan_result& scan, bool strip, bool modula) {
  std::vector<char> dropped(scan.pieces.size(), 0);
  int open_question = -1;
  if (strip) {
    std::vector<comment_group> groups = comments_of(scan.pieces);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const comment_group& c = groups[g];
      if (!c.finished && scan.read_failed) {
        open_question = static_cast<int>(g);
      } else if (!reference::strip_keeps(c.whole, c.read_nested)) {
        for (std::size_t i = c.first; i <= c.last; ++i) dropped[i] = 1;
      }
    }
    std::vector<expectation> all;
    for (int keep_open = 0; keep_open < (open_question >= 0 ? 2 : 1); ++keep_open) {
      expectation e;
      for (std::size_t i = 0; i < scan.pieces.size(); ++i) {
        if (dropped[i]) continue;
        if (open_question >= 0 && !keep_open && i >= groups[open_question].first &&
            i <= groups[open_question].last)
          continue;
        e.pieces.push_back(scan.pieces[i]);
      }
      e.sequence = sequence_of(e.pieces, scan.byte_order_mark, modula);
      all.push_back(std::move(e));
    }
    return all;
  }
  expectation e;
  e.pieces = scan.pieces;
  e.sequence = sequence_of(e.pieces, scan.byte_order_mark, modula);
  return {e};
}

// ---------------------------------------------------------------------------
// The lines of the output of one stream.

bool is_symbol(const piece& p, char c) {
  return p.what == kind::symbol && p.text.size() == 1 && p.text[0] == c;
}
bool is_char_code(const piece& p) { return p.what == kind::number && p.text[0] == '#'; }
bool is_lead_comment(kind k) { return reference::leads_its_line(k);
}

// Two neighbours that the program never parts, with no break point between
// them. In Pascal mode: the parts of one character string, literals, "#"
// codes, and a "^" with the character behind it, written without a blank
// ('ab'#13#10^M'cd'; two literals side by side are two strings); a "^" and
// whatever follows it (p^.x). In Modula-2 mode: "#" (not equal) behind the
// token before it, and "<" ">". Under -c: a comment that does not begin its
// source line, behind the token before it. `before` is the token before a.
bool never_parted(const piece* before, const piece& a, const piece& b, bool modula,
                  bool comment_control) {
  if (comment_control && (b.what == kind::comment || b.what == kind::comment_open))
    return true;
  if (modula) return is_symbol(b, '#') || (is_symbol(a, '<') && is_symbol(b, '>'));
  if (is_symbol(a, '^')) return true;
  const bool a_ends_part = a.what == kind::string || is_char_code(a) ||
                           (before != nullptr && is_symbol(*before, '^') && a.text.size() == 1);
  const bool b_begins_part = b.what == kind::string || is_char_code(b) || is_symbol(b, '^');
  return a_ends_part && b_begins_part &&
         !(a.what == kind::string && b.what == kind::string);
}

struct stream_view {
  const std::string& out;  // the output of the stream
  bool byte_order_mark;
  bool modula;
  int index;               // of the stream, from 1, for the messages
};

[[noreturn]] void violated_at(const stream_view& v, std::size_t line, const std::string& what) {
  violated(what + " (stream " + std::to_string(v.index) + ", output line " +
           std::to_string(line + 1) + ")");
}

void check_lines(const stream_view& v, const std::vector<piece>& pieces,
                 const pakto::settings& chosen) {
  const std::string& out = v.out;
  std::vector<std::size_t> line_starts{0};
  for (std::size_t i = 0; i < out.size(); ++i)
    if (out[i] == '\n') line_starts.push_back(i + 1);
  const std::size_t lines = line_starts.size() - 1;  // the output ends with a newline
  // The non-blank bytes of the output, the byte order mark's aside, and the
  // line each stands on.
  std::vector<std::size_t> ink, ink_line;
  ink.reserve(out.size());
  ink_line.reserve(out.size());
  for (std::size_t l = 0, i = v.byte_order_mark ? 3 : 0; i < out.size(); ++i) {
    while (i >= line_starts[l + 1]) ++l;
    if (is_blank(static_cast<unsigned char>(out[i]))) continue;
    ink.push_back(i);
    ink_line.push_back(l);
  }
  std::vector<long> last_ink(lines, -1);
  for (std::size_t k = 0; k < ink.size(); ++k) last_ink[ink_line[k]] = static_cast<long>(k);

  // Walk the tokens along the ink. ends_line[k]: the line must end before
  // ink byte k; parted[l]: line l holds two tokens that may be parted;
  // lead_end[l]: the last ink byte of the tokens line l begins with that
  // are never parted, the piece a break may have carried over to it.
  std::vector<char> ends_line(ink.size() + 1, 0), parted(lines, 0);
  std::vector<long> lead_end(lines, -1);
  const bool modula = chosen.modula_mode, comment_control = chosen.comment_control;
  std::size_t at = 0;
  const piece* prev = nullptr;
  const piece* before_prev = nullptr;
  long prev_last = -1;  // the last ink byte of prev, if it has any
  for (const piece& p : pieces) {
    long last = -1;
    if (p.what == kind::blank_line) {
      ends_line[at] = 1;
    } else {
      if (comment_control && is_lead_comment(p.what)) ends_line[at] = 1;
      const std::size_t n = ink_of(p.text).size();
      if (n > 0) {
        if (at + n > ink.size()) violated_at(v, lines - 1, "the output lacks bytes of the input");
        const std::size_t line = ink_line[at];
        // A literal of many lines spans its own lines, and no others.
        const std::size_t own_lines =
            p.what == kind::string
                ? static_cast<std::size_t>(std::count(p.text.begin(), p.text.end(), '\n'))
                : 0;
        if (ink_line[at + n - 1] != line + own_lines)
          violated_at(v, line, "a token is split across lines");
        last = static_cast<long>(at + n - 1);
        if (prev_last >= 0 && ink_line[static_cast<std::size_t>(prev_last)] == line) {
          const bool touching = ink[at] == ink[static_cast<std::size_t>(prev_last)] + 1;
          if (!(touching && never_parted(before_prev, *prev, p, modula, comment_control)))
            parted[line] = 1;
          else if (!parted[line])
            lead_end[line] = last;
        } else {
          lead_end[line] = last;
        }
        // Its own newlines end the lines it spans, unjustified.
        if (own_lines > 0) {
          std::size_t before = 0;
          for (char c : p.text) {
            if (c == '\n') ends_line[at + before] = 1;
            before += !is_blank(static_cast<unsigned char>(c));
          }
        }
        at += n;
      }
      if (!p.text.empty() && p.text.back() == '\n') ends_line[at] = 1;
      if (p.what == kind::final_dot) ends_line[at] = 1;
    }
    before_prev = prev;
    prev = &p;
    prev_last = last;
  }
  if (at != ink.size()) violated_at(v, ink_line[at], "the output holds bytes the input does not");
  // An empty line is a blank line of the input, or an empty line of a
  // comment or of an assembler block, a token that is a newline alone, or
  // an empty line inside a literal of many lines; a blank line right
  // behind the byte order mark ends the mark's line.
  std::size_t empty_lines = 0, blank_lines = 0;
  for (std::size_t l = 0; l < lines; ++l) empty_lines += line_starts[l + 1] - line_starts[l] == 1;
  for (const piece& p : pieces) {
    blank_lines += p.what == kind::blank_line || p.text == "\n";
    if (p.what == kind::string)  // each newline right behind another
      for (std::size_t i = 1; i < p.text.size(); ++i)
        blank_lines += p.text[i] == '\n' && p.text[i - 1] == '\n';
  }
  if (v.byte_order_mark && !pieces.empty() && pieces[0].what == kind::blank_line)
    --blank_lines;
  if (empty_lines != blank_lines)
    violated("the output of stream " + std::to_string(v.index) + " holds " +
             std::to_string(empty_lines) + " empty lines, not " + std::to_string(blank_lines));
  ends_line[at] = 1;  // the end of the stream
  for (std::size_t k = 1; k < ink.size(); ++k)
    if (ends_line[k] && ink_line[k - 1] == ink_line[k])
      violated_at(v, ink_line[k], "a line does not end where the input ends it");

  const long limit = chosen.right_limit, tab_stop = chosen.tab_stop;
  std::vector<long long> width(lines, 0);
  std::vector<char> tab(lines, 0);
  for (std::size_t l = 0; l < lines; ++l) {
    for (std::size_t i = line_starts[l]; i + 1 < line_starts[l + 1]; ++i) {
      if (out[i] == '\t') {
        tab[l] = 1;
        width[l] = (width[l] / tab_stop + 1) * tab_stop;
      } else {
        ++width[l];
      }
    }
  }
  for (std::size_t l = 0; l < lines; ++l) {
    if (width[l] > limit && parted[l])
      violated_at(v, l, "a line is wider than the right limit, " + std::to_string(width[l]) +
                            " columns, but could have been broken");
    if (last_ink[l] < 0) continue;
    const bool broken = !ends_line[static_cast<std::size_t>(last_ink[l]) + 1];
    if (!broken) continue;
    if (parted[l] && !tab[l] && width[l] != limit)
      violated_at(v, l, "a broken line is " + std::to_string(width[l]) +
                            " columns wide, not the right limit");
    // The line was broken because the piece it is followed by did not fit
    // behind it, with one blank at most between them.
    if (l + 1 < lines && lead_end[l + 1] >= 0 && !tab[l] && !tab[l + 1]) {
      long long lead =
          static_cast<long long>(ink[static_cast<std::size_t>(lead_end[l + 1])] - line_starts[l + 1]) + 1;
      // A piece that ends its line may end in blanks of its own text (a
      // comment's, a line of an assembler block with a comment open):
      // the layout leaves no blank at a line's end, so they are the
      // piece's, and it is as wide as the line.
      if (lead_end[l + 1] == last_ink[l + 1]) lead = width[l + 1];
      if (width[l] + 1 + lead <= limit)
        violated_at(v, l, "a line is broken although the next " + std::to_string(lead) +
                              " columns would have fit behind it");
    }
  }
}

// In the program text (up to the final "."), what stands between two tokens
// is blanks on one line, or line ends alone: no trailing blank and no
// indentation. The tokens are those of the output's own scan, which the
// round trip shows to be the input's there.
void check_spacing(const stream_view& v, const std::vector<piece>& pieces) {
  const std::string& out = v.out;
  const std::size_t text_start = v.byte_order_mark ? 3 : 0;  // the mark is glued to it
  auto line_at = [&](std::size_t i) {
    return static_cast<std::size_t>(std::count(out.begin(), out.begin() + static_cast<long>(i), '\n'));
  };
  auto check_gap = [&](std::size_t from, std::size_t to, bool last) {
    bool blanks = false, newlines = false;
    for (std::size_t i = from; i < to; ++i) {
      if (out[i] == ' ')
        blanks = true;
      else if (out[i] == '\n')
        newlines = true;
      else
        violated_at(v, line_at(i), "white space other than blanks and line ends between tokens");
    }
    const bool line_start = from == text_start || out[from - 1] == '\n';
    // A first word that begins with the mark's bytes keeps one blank in
    // front of it in a stream without the mark (not in Modula-2, where
    // 0xEF is a symbol that keeps the bytes behind it apart).
    const bool guards_mark = !v.byte_order_mark && !v.modula && from == 0 && to == 1 &&
                             out.compare(1, 3, "\xEF\xBB\xBF") == 0;
    if (guards_mark) return;
    if ((blanks && (newlines || line_start)) || (last && blanks))
      violated_at(v, line_at(from), "a line with indentation or a trailing blank");
  };
  std::size_t at = text_start;
  bool after_final_dot = false;
  for (const piece& p : pieces) {
    if (p.what == kind::blank_line) continue;
    check_gap(at, static_cast<std::size_t>(p.start), false);
    if (after_final_dot) {
      if (out.find('\n', at) >= static_cast<std::size_t>(p.start))
        violated_at(v, line_at(at), "the line goes on behind the final \".\"");
      return;  // the notes
    }
    at = static_cast<std::size_t>(p.end);
    after_final_dot = p.what == kind::final_dot;
  }
  check_gap(at, out.size(), true);
}

// ---------------------------------------------------------------------------
// Runs of the program.

struct run_result {
  std::string out;
  std::vector<std::size_t> stream_end;  // where the output of each stream run ends
  std::vector<pakto::stream_outcome> outcome;
  std::vector<bool> read_failed;
  std::string diagnostic;  // of the malformed stream
  bool written = true;  // the last flush succeeded
  std::string mappings;  // with a map: its "mappings" text
};

// Formats the source in `source_fd` `streams` times, as the program formats
// its operands. The output goes to a string, or through the program's
// writer to a file; it is flushed after each stream when `flush_each`, so
// that each stream's output can be told apart.
// The formatter of a run, made afresh in storage that stays mapped: a
// formatter is some 360 KiB, which the sanitizers' allocator would map and
// unmap again for every run, a tenth of a small input's time in page
// faults. Runs are made one after the other, never two at once.
class fresh_formatter {
 public:
  explicit fresh_formatter(const pakto::settings& chosen) {
    if (in_use_) violated("fuzz target: two formatters at once");
    in_use_ = true;
    f_ = new (storage_) pakto::formatter(chosen.passing());
  }
  ~fresh_formatter() {
    f_->~formatter();
    in_use_ = false;
  }
  fresh_formatter(const fresh_formatter&) = delete;
  fresh_formatter& operator=(const fresh_formatter&) = delete;
  pakto::formatter* operator->() const { return f_; }
  pakto::formatter& operator*() const { return *f_; }

 private:
  pakto::formatter* f_;
  alignas(pakto::formatter) static unsigned char storage_[sizeof(pakto::formatter)];
  static bool in_use_;
};
alignas(pakto::formatter) unsigned char fresh_formatter::storage_[sizeof(pakto::formatter)];
bool fresh_formatter::in_use_ = false;

// The map of a run, when it writes one; like the formatter, in storage that
// stays, made afresh for each run.
alignas(pakto::output_map) unsigned char map_storage[sizeof(pakto::output_map)];

run_result run(const pakto::settings& chosen, int streams, int source_fd, bool reads_planned,
               bool to_file, bool flush_each, bool mapped = false) {
  run_result r;
  fresh_formatter f(chosen);
  if (reads_planned) f->scan.input.read_bytes = planned_read;
  pakto::output_map* map = nullptr;
  if (mapped) {
    map = new (map_storage) pakto::output_map();
    map->writer.text = &r.mappings;
    f->lay.map = map;
  }
  int out_fd = -1;
  if (to_file) {
    out_fd = file_of("");
    f->lay.out.fd = out_fd;
    f->lay.out.write_bytes = planned_write;
  } else {
    f->lay.out.sink = &r.out;
  }
  for (int i = 0; i < streams; ++i) {
    ::lseek(source_fd, 0, SEEK_SET);
    if (map != nullptr) map->source = i;
    pakto::open_input(f->scan.input, source_fd);
    pakto::stream_outcome outcome = pakto::format_stream(*f);
    if (flush_each) pakto::flush_output(f->lay.out);
    r.stream_end.push_back(to_file ? static_cast<std::size_t>(::lseek(out_fd, 0, SEEK_CUR))
                                   : r.out.size());
    r.outcome.push_back(outcome);
    r.read_failed.push_back(pakto::input_failed(f->scan));
    if (outcome == pakto::stream_outcome::malformed) {
      r.diagnostic = pakto::diagnostic_text(f->scan.error);
      if (r.diagnostic.empty()) violated("malformed input without a diagnostic");
    }
    // Malformed input and output that cannot be written stop the run.
    if (outcome != pakto::stream_outcome::formatted || f->lay.out.write_failed) break;
  }
  // What was printed stays printed; the open line of a malformed stream is
  // lost, as the program loses it.
  r.written = pakto::flush_output(f->lay.out);
  if (map != nullptr) {
    f->lay.map = nullptr;
    map->~output_map();
  }
  if (to_file) {
    r.out = contents_of(out_fd);
    ::close(out_fd);
  }
  return r;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// ---- The map (under "!m"). Its mappings are read back by a decoder of
// the target's own (Base64 VLQ, as the format has it), which must find a
// map of the output as it stands: every segment of four fields at a byte
// of the output that is the byte of the source it points at, every segment
// of one field at a blank the layout added, the segments of a line at
// ascending columns inside it, and a ";" behind every output line.

int base64_digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

struct read_segment {
  std::size_t line;  // of the output, from 0
  long long column;
  int fields;  // 1 or 4
  long long source, source_line, source_column;  // with four fields
};

// The segments of `mappings`, each field made absolute as the format
// counts them: the column from the line's first segment, the other fields
// from the segment before that has them.
std::vector<read_segment> read_mappings(const std::string& mappings) {
  std::vector<read_segment> segments;
  std::size_t line = 0;
  long long column = 0, source = 0, source_line = 0, source_column = 0;
  std::size_t i = 0;
  while (i < mappings.size()) {
    if (mappings[i] == ';') {
      ++line;
      column = 0;
      ++i;
      continue;
    }
    long long fields[5];
    int n = 0;
    while (i < mappings.size() && mappings[i] != ',' && mappings[i] != ';') {
      long long value = 0;
      int shift = 0;
      for (;;) {
        if (i >= mappings.size()) violated("the map: a field ends in the middle");
        const int digit = base64_digit(mappings[i++]);
        if (digit < 0) violated("the map: a byte that is no Base64 digit in its mappings");
        if (shift > 50) violated("the map: a field of more digits than a value has");
        value |= static_cast<long long>(digit & 31) << shift;
        shift += 5;
        if ((digit & 32) == 0) break;
      }
      if (n == 5) violated("the map: a segment of more than five fields");
      fields[n++] = (value & 1) ? -(value >> 1) : value >> 1;
    }
    if (n != 1 && n != 4) violated("the map: a segment of " + std::to_string(n) + " fields");
    column += fields[0];
    read_segment seg{line, column, n, 0, 0, 0};
    if (n == 4) {
      source += fields[1];
      source_line += fields[2];
      source_column += fields[3];
      seg.source = source;
      seg.source_line = source_line;
      seg.source_column = source_column;
    }
    segments.push_back(seg);
    if (i < mappings.size() && mappings[i] == ',') {
      ++i;
      if (i >= mappings.size() || mappings[i] == ',' || mappings[i] == ';')
        violated("the map: an empty segment");
    }
  }
  return segments;
}

// The map of `out`, the output of streams of `source` as the reader
// delivers it (its line ends those the map counts, a carriage return one
// of them; its columns bytes). From each segment of four fields to the
// next segment of its line (or the line's end), the output's bytes, less
// the blanks they end in, are the source's bytes where the segment points;
// a segment of one field stands at a blank; every byte of the output but
// a blank lies behind a segment of four fields.
void check_map(const std::string& mappings, const std::string& out, const std::string& source) {
  const std::vector<std::string> out_lines = lines_of(out);
  const std::vector<std::string> source_lines = lines_of(source);
  const std::size_t semicolons =
      static_cast<std::size_t>(std::count(mappings.begin(), mappings.end(), ';'));
  if (semicolons != static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')))
    violated("the map: " + std::to_string(semicolons) + " lines for an output of " +
             std::to_string(out_lines.size()));
  const std::vector<read_segment> segments = read_mappings(mappings);
  std::size_t next = 0;
  for (std::size_t line = 0; line < out_lines.size(); ++line) {
    const std::string& text = out_lines[line];
    std::vector<char> covered(text.size(), 0);
    const std::string at_line = "the map: output line " + std::to_string(line + 1);
    long long last_column = -1;
    for (; next < segments.size() && segments[next].line == line; ++next) {
      const read_segment& seg = segments[next];
      const std::string where = at_line + ", column " + std::to_string(seg.column) + ": ";
      if (seg.column <= last_column) violated(where + "a segment not right of the one before");
      last_column = seg.column;
      // An empty line (of a comment or literal that goes on) has its
      // segment at its start.
      if (seg.column < 0 || (static_cast<std::size_t>(seg.column) >= text.size() &&
                             !(text.empty() && seg.column == 0)))
        violated(where + "a segment outside its line");
      const std::size_t from = static_cast<std::size_t>(seg.column);
      if (seg.fields == 1) {
        if (from >= text.size() || text[from] != ' ')
          violated(where + "a segment that points nowhere, at a byte but a blank");
        continue;
      }
      std::size_t to = text.size();
      if (next + 1 < segments.size() && segments[next + 1].line == line &&
          segments[next + 1].column > seg.column &&
          static_cast<std::size_t>(segments[next + 1].column) < to)
        to = static_cast<std::size_t>(segments[next + 1].column);
      std::size_t end = to;
      while (end > from && text[end - 1] == ' ') --end;
      if (seg.source < 0 || seg.source >= MAX_STREAMS)
        violated(where + "a source that is no stream");
      if (seg.source_line < 0 || static_cast<std::size_t>(seg.source_line) >= source_lines.size())
        violated(where + "a source line outside the source");
      const std::string& origin = source_lines[static_cast<std::size_t>(seg.source_line)];
      // Only an empty run may point at the end of its line (an empty line).
      if (seg.source_column < 0 ||
          static_cast<std::size_t>(seg.source_column) + (end > from ? 1 : 0) > origin.size())
        violated(where + "a source column outside its line");
      if (origin.compare(static_cast<std::size_t>(seg.source_column), end - from, text, from,
                         end - from) != 0)
        violated(where + "the output's bytes are not the source's bytes it points at");
      for (std::size_t c = from; c < to; ++c) covered[c] = 1;
    }
    for (std::size_t c = 0; c < text.size(); ++c)
      if (!covered[c] && text[c] != ' ')
        violated(at_line + ", column " + std::to_string(c) + ": a byte of the output no segment maps");
  }
  if (next != segments.size()) violated("the map: a segment behind the output's lines");
}

// The output of a stream that malformed input stopped, against the output
// of the same options on the source cut just before the malformed token.
void check_stopped(const std::string& partial, const std::string& seen, const scan_result& scan,
                   const pakto::settings& chosen) {
  const std::string cut = seen.substr(0, static_cast<std::size_t>(scan.error_at));
  int fd = file_of(cut);
  run_result whole = run(chosen, 1, fd, false, false, true);
  ::close(fd);
  if (whole.outcome[0] != pakto::stream_outcome::formatted) {
    // Cut inside a comment or an assembler block: the same lines are lost.
    if (partial != whole.out)
      violated("malformed input leaves lines other than those of the source before it");
    return;
  }
  std::vector<std::string> got = lines_of(partial), want = lines_of(whole.out);
  if (got.size() > want.size())
    violated("malformed input leaves more lines than the source before it gives");
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    const bool cut_short = i + 1 == got.size() && got[i].size() >= LONG_LINE &&
                           want[i].compare(0, got[i].size(), got[i]) == 0;
    if (!cut_short)
      violated("malformed input leaves line " + std::to_string(i + 1) +
               " other than the source before it gives");
  }
}

// The output of one stream that was formatted.
void check_stream(const stream_view& v, const std::vector<expectation>& expected,
                  const pakto::settings& chosen) {
  if (!v.out.empty() && v.out.back() != '\n')
    violated("the output of a stream does not end with a newline (stream " +
             std::to_string(v.index) + ")");
  scan_result back = scan_text(v.out, chosen);
  token_sequence got = sequence_of(back.pieces, back.byte_order_mark, chosen.modula_mode);
  const token_sequence& first = expected[0].sequence;
  if (back.malformed) {
    // A failed read may have cut a comment or an assembler block short (a
    // comment in a line of the block, too).
    bool cut_short = false;
    for (const expectation& e : expected)
      cut_short = cut_short || e.sequence.in_asm_block ||
                  (!e.sequence.tokens.empty() &&
                   e.sequence.tokens.back().kind == SAME_OPEN_COMMENT);
    if (!(cut_short && (back.what == reference::fault::eof_in_comment ||
                        back.what == reference::fault::eof_in_asm_block))) {
      violated("the output does not scan: " + without_newline(back.diagnostic) +
               " (stream " + std::to_string(v.index) + ")");
    }
  }
  const expectation* matched = nullptr;
  for (const expectation& e : expected)
    if (difference(e.sequence, got).empty()) matched = &e;
  if (matched == nullptr)
    violated("the output does not scan back to the input's tokens: " +
             difference(first, got) + " (stream " + std::to_string(v.index) + ")");
  check_lines(v, matched->pieces, chosen);
  check_spacing(v, back.pieces);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::size_t line_end = 0;
  while (line_end < size && data[line_end] != '\n') ++line_end;
  std::size_t source_start = line_end < size ? line_end + 1 : size;

  // A word holds no NUL of its own: its text ends at the first one, as an
  // argument of a real command line would.
  std::vector<std::string> words{"pakto"};  // argv[0]
  repetition repeat;
  seam_plan plan;
  for (std::string& word : option_words(data, line_end))
    if (!take_target_word(word, repeat, plan)) words.push_back(word.c_str());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());

  std::string source(reinterpret_cast<const char*>(data) + source_start, size - source_start);
  if (!source.empty() && repeat.copies > 1) {
    std::size_t copies = static_cast<std::size_t>(std::min(repeat.copies, MAX_REPEAT));
    copies = std::min(copies, repeat.max_bytes / source.size());
    std::string one = source;
    source.reserve(one.size() * copies);
    for (std::size_t i = 1; i < copies; ++i) source += one;
  }

  pakto::settings chosen;
  pakto::command_line asked = pakto::read_options(argc, argv.data(), chosen);
  if (!asked.format) return 0;  // the program exits before it reads anything
  const int first = asked.first_operand;
  int streams = first < argc ? argc - first : 1;
  if (streams > MAX_STREAMS) streams = MAX_STREAMS;
  if (!source.empty())
    streams = static_cast<int>(std::max<std::size_t>(
        1, std::min<std::size_t>(static_cast<std::size_t>(streams), MAX_FORMATTED / source.size())));

  // What the reader delivers of a stream: all of the source, or, when a
  // read fails before a Ctrl-Z ends it, what comes before the failing read.
  const std::size_t error_at = static_cast<std::size_t>(plan.read_error_at);
  const bool read_fails = plan.read_error_at >= 0 && source.size() >= error_at &&
                          std::memchr(source.data(), 0x1A, error_at) == nullptr;
  const std::string seen = reference::as_read(read_fails ? source.substr(0, error_at) : source);
  const scan_result scan = scan_text(seen, chosen, read_fails);

  int source_fd = file_of(source);
  seams = seam_state{};
  seams.plan = plan;
  run_result result;
  if (plan.write_fail_at >= 0) {
    // The output in full, then again through a writer that fails.
    result = run(chosen, streams, source_fd, plan.reads_planned(), false, true);
    seams = seam_state{};
    seams.plan = plan;
    run_result failing = run(chosen, streams, source_fd, plan.reads_planned(), true, false);
    const std::size_t fail_at = static_cast<std::size_t>(plan.write_fail_at);
    if (result.out.size() > fail_at) {
      if (failing.written) violated("a failed write goes unreported");
      if (failing.out != result.out.substr(0, fail_at))
        violated("the bytes written before a failed write are not the output's first");
    } else {
      if (!failing.written) violated("a write failed that was never made to fail");
      if (failing.out != result.out) violated("the output written to a file is not the output");
    }
    if (seams.reads_after_failure > 0) violated("input is read after a write failed");
    if (seams.writes_after_failure > 0) violated("output is written after a write failed");
  } else {
    result = run(chosen, streams, source_fd, plan.reads_planned(), plan.to_file, true, plan.map);
    if (!result.written) violated("a write failed that was never made to fail");
  }
  const bool mapped = plan.map && plan.write_fail_at < 0;
  // The other token path (the scanner alone, reading every token, or plain
  // tokens read from the marks of the window) gives the same output,
  // outcome and message.
  pakto::settings other_path = chosen;
  const bool walked = pakto::uses_plain_path(chosen.plain, chosen.right_limit);
  other_path.plain = walked ? pakto::plain_path::never : pakto::plain_path::always;
  seams = seam_state{};
  seams.plan = plan;
  const run_result other =
      run(other_path, streams, source_fd, plan.reads_planned(), false, true, mapped);
  if (other.out != result.out || other.outcome != result.outcome ||
      other.diagnostic != result.diagnostic)
    violated("the plain tokens of the marks and the scanner's tokens give other output");
  if (other.mappings != result.mappings)
    violated("the plain tokens of the marks and the scanner's tokens give other maps");
  if (mapped) {
    // A map changes nothing of the output.
    seams = seam_state{};
    seams.plan = plan;
    const run_result plain = run(chosen, streams, source_fd, plan.reads_planned(), false, true);
    if (plain.out != result.out || plain.outcome != result.outcome)
      violated("a map changes the output");
    const bool all_formatted =
        std::all_of(result.outcome.begin(), result.outcome.end(),
                    [](pakto::stream_outcome o) { return o == pakto::stream_outcome::formatted; });
    if (all_formatted) check_map(result.mappings, result.out, seen);
  }
  ::close(source_fd);

  const std::string& out = result.out;
  if (!out.empty() && out.back() != '\n') violated("the output does not end with a newline");
  if (out.find('\r') != std::string::npos) violated("the output holds a carriage return");
  if (out.find('\x1A') != std::string::npos) violated("the output holds a Ctrl-Z");

  std::vector<expectation> expected;
  if (!scan.malformed) expected = expectations_of(scan, chosen.strip_comments, chosen.modula_mode);
  std::size_t from = 0;
  for (std::size_t i = 0; i < result.outcome.size(); ++i) {
    const std::string stream_out = out.substr(from, result.stream_end[i] - from);
    from = result.stream_end[i];
    const bool malformed = result.outcome[i] == pakto::stream_outcome::malformed;
    if (malformed != scan.malformed)
      violated(malformed ? "a stream is malformed that reads well in one go"
                         : "a stream reads well that is malformed read in one go");
    if (malformed) {
      if (result.diagnostic != scan.diagnostic)
        violated("the diagnostic is not the one the rules give: " +
                 without_newline(result.diagnostic) + ", not " + without_newline(scan.diagnostic));
      check_stopped(stream_out, seen, scan, chosen);
      continue;
    }
    if (result.outcome[i] != pakto::stream_outcome::formatted)
      violated("a stream stopped that nothing stopped");
    if (result.read_failed[i] != scan.read_failed)
      violated(scan.read_failed ? "a failed read goes unreported"
                                : "a read failure is reported that never happened");
    check_stream({stream_out, scan.byte_order_mark, chosen.modula_mode, static_cast<int>(i) + 1}, expected, chosen);
  }
  return 0;
}
