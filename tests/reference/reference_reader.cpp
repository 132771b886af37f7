// The tests' own token reader; see reference_reader.h. The rules are the
// ones README.md and pakto.1 give, and the tables below hold every one that
// a dialect may add to: a new symbol, comment, string or prefixed literal
// is a row.
#include "reference_reader.h"

#include <cstring>

namespace reference {

namespace {

enum modes : uint8_t { PASCAL = 1, MODULA = 2, BOTH = 3 };

// ---------------------------------------------------------------------------
// The tables.

// Symbols of more than one character; the longest one listed that stands
// at a place is read there. Any other byte is a symbol of its own.
struct symbol_row {
  const char* text;
  uint8_t modes;
};
const symbol_row SYMBOLS[] = {
    {":=", BOTH},   {"<=", BOTH},   {">=", BOTH},   {"..", BOTH},
    {"<>", PASCAL}, {"><", PASCAL}, {"<<", PASCAL}, {">>", PASCAL},
    {"+=", PASCAL}, {"-=", PASCAL}, {"*=", PASCAL}, {"/=", PASCAL},
    {"**", PASCAL}, {"(.", PASCAL}, {".)", PASCAL},
    {"@@", PASCAL},   // the address of a procedure variable itself
    {"...", PASCAL},  // Mac Pascal's variadic marker
    {"<*", MODULA}, {"*>", MODULA},  // the pragma brackets
};

// Comments. A comment that runs to its line end has no closer. One that
// knows Shift-JIS is not closed by a closer byte that is the second byte
// of a two-byte character, unless the comment's line before it is
// well-formed UTF-8. One that nests counts its openers; in Pascal, the
// comments with a closer nest in Free Pascal's own modes ({$mode fpc},
// {$mode objfpc}, or --nested), each counting only its own opener.
struct comment_row {
  const char* open;
  const char* close;  // null: the comment ends with its line
  uint8_t modes;
  uint8_t nests_in;   // the modes in which it always nests
  bool knows_shift_jis;
};
const comment_row COMMENTS[] = {
    {"{", "}", PASCAL, 0, true},
    {"(*", "*)", BOTH, MODULA, false},
    {"//", nullptr, PASCAL, 0, false},
};

// The modes named by {$mode NAME} in which Pascal comments nest; any other
// name reads them flat again.
const char* const NESTING_MODES[] = {"fpc", "objfpc"};

// String literals: a quote to the same quote, on one line. Where a quote
// doubles, two of them inside the literal stand for one. A literal of many
// lines runs to its closer over any number of lines, and its closer knows
// Shift-JIS as a brace comment's does (from the literal's first byte).
// Behind the final "end." none of many lines is read: its quote is a
// symbol. Delphi's triple-quoted literal has a reading of its own
// (triple_quoted below).
struct string_row {
  char quote;
  uint8_t modes;
  bool doubling;
  bool many_lines;
};
const string_row STRINGS[] = {
    {'\'', PASCAL, true, false},
    {'\'', MODULA, false, false},
    {'"', MODULA, false, false},
    {'`', PASCAL, false, true},  // {$modeswitch multilinestrings}
};

// The classes of bytes the rules name.
enum byte_class : uint8_t { ANY, DIGIT, HEX_DIGIT, WORD_BYTE };

// Literals that a prefix begins, when the byte behind the prefix is of the
// class `first`; the literal then takes every byte of the class `body`.
// Tried in order.
struct prefixed_row {
  const char* prefix;
  byte_class first;
  byte_class body;
  kind what;
  fault too_long;
  uint8_t modes;
};
const prefixed_row PREFIXED[] = {
    {"#$", ANY, HEX_DIGIT, kind::number, fault::hex_number_too_long, PASCAL},
    {"#&", ANY, DIGIT, kind::number, fault::number_too_long, PASCAL},  // octal
    {"#%", ANY, DIGIT, kind::number, fault::number_too_long, PASCAL},  // binary
    {"#", DIGIT, DIGIT, kind::number, fault::number_too_long, PASCAL},
    {"$", ANY, HEX_DIGIT, kind::number, fault::hex_number_too_long, PASCAL},
    {"%", DIGIT, DIGIT, kind::number, fault::number_too_long, PASCAL},
    {"&", WORD_BYTE, WORD_BYTE, kind::word, fault::string_too_long, PASCAL},
};

// The words that change how Pascal is read on, in any letter case.
enum class mode_word { none, opens_asm_block, may_end_program };
struct word_row {
  const char* word;
  mode_word does;
};
const word_row MODE_WORDS[] = {
    {"asm", mode_word::opens_asm_block},
    {"end", mode_word::may_end_program},
};

constexpr std::size_t LONGEST_TOKEN = 1023;

// ---------------------------------------------------------------------------
// Bytes.

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(unsigned char c) {
  return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool is_ascii_word_byte(unsigned char c) { return is_letter(c) || is_digit(c) || c == '_'; }
// In Pascal every byte from 0x80 up is a byte of a word (identifiers in
// UTF-8 or a code page); in Modula-2 each is a symbol of its own.
bool is_word_byte(unsigned char c, bool pascal) {
  return is_ascii_word_byte(c) || (pascal && c >= 0x80);
}
bool is_white(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool is_blank(unsigned char c) { return is_white(c) && c != '\n'; }
bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

bool of_class(unsigned char c, byte_class cls, bool pascal) {
  switch (cls) {
    case ANY: return true;
    case DIGIT: return is_digit(c);
    case HEX_DIGIT: return is_hex_digit(c);
    case WORD_BYTE: return is_word_byte(c, pascal);
  }
  return false;
}

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether a byte is the second of a two-byte Shift-JIS character: the
// pairing runs from the start of the comment's line, left to right.
struct shift_jis_pairing {
  bool next_is_trail = false;
  void step(unsigned char c) {
    next_is_trail = next_is_trail && is_trail_byte(c) ? false : is_lead_byte(c);
  }
};

// ---------------------------------------------------------------------------
// The reader.

class reader {
 public:
  reader(const std::string& text, options opts, bool read_fails_at_end)
      : t_(text), mode_(opts.modula ? MODULA : PASCAL), opts_(opts),
        read_fails_(read_fails_at_end), nested_(opts.nested) {}

  reading run() {
    if (stands_at(0, "\xEF\xBB\xBF")) {
      r_.byte_order_mark = true;
      p_ = 3;
    }
    while (next()) {
      // Whether the next token comes first on its line.
      const token& last = r_.tokens.back();
      newline_seen_ = !last.text.empty() && last.text.back() == '\n' &&
                      (last.line_comment || last.what == kind::asm_open);
    }
    return r_;
  }

 private:
  const std::string& t_;
  const uint8_t mode_;
  const options opts_;
  const bool read_fails_;
  reading r_;
  std::size_t p_ = 0;         // the next byte
  unsigned line_ = 1;
  bool newline_seen_ = true;  // a newline came since the last token
  const comment_row* comment_ = nullptr;  // the comment open at the line end
  int depth_ = 0;             // of a comment that nests
  std::size_t comment_start_ = 0;  // where the open comment began
  bool nested_;               // Pascal comments nest now (Free Pascal's modes)
  bool in_asm_ = false;
  const comment_row* asm_comment_ = nullptr;  // a comment open in a block line
  bool after_end_ = false;    // the word "end" and only comments since
  bool in_notes_ = false;     // behind the final "end."

  bool holds(uint8_t modes) const { return (modes & mode_) != 0; }
  bool pascal() const { return mode_ == PASCAL; }
  bool word_byte(unsigned char c) const { return is_word_byte(c, pascal()); }
  unsigned char at(std::size_t i) const {
    return i < t_.size() ? static_cast<unsigned char>(t_[i]) : 0;
  }
  bool at_end(std::size_t i) const { return i >= t_.size(); }
  bool stands_at(std::size_t i, const char* s) const {
    for (; *s != '\0'; ++s, ++i)
      if (i >= t_.size() || t_[i] != *s) return false;
    return true;
  }

  // One token into r_.tokens; false at the end of the text or a fault.
  bool next() {
    if (in_asm_) return asm_token();
    if (comment_ != nullptr) {
      if (at_end(p_) && in_notes_) {
        comment_ = nullptr;  // it ends with the notes it stands in
        return false;
      }
      return comment_piece(p_, p_);
    }
    if (skip_white_space()) return true;
    if (at_end(p_)) return false;
    // Only comments may stand between "end" and the final ".".
    if (after_end_ && at(p_) != '.' && comment_at(p_) == nullptr) after_end_ = false;
    return code_token();
  }

  bool emit(kind what, std::size_t start, std::size_t end) {
    r_.tokens.push_back({what, t_.substr(start, end - start), start, end});
    p_ = end;
    return true;
  }

  bool fail(fault what, std::size_t at) {
    r_.malformed = what;
    r_.line = line_;
    r_.fault_at = at;
    return false;
  }

  // White space up to the next token; a newline that follows a newline
  // with no token between is a blank line, under -b.
  bool skip_white_space() {
    while (!at_end(p_) && is_white(at(p_))) {
      if (at(p_) == '\n') {
        ++line_;
        if (opts_.blank_lines && newline_seen_) return emit(kind::blank_line, p_, p_ + 1);
        newline_seen_ = true;
      }
      ++p_;
    }
    return false;
  }

  const comment_row* comment_at(std::size_t i) const {
    for (const comment_row& c : COMMENTS)
      if (holds(c.modes) && stands_at(i, c.open)) return &c;
    return nullptr;
  }

  bool code_token() {
    const std::size_t start = p_;
    const unsigned char c = at(start);
    if (is_letter(c) || c == '_' || (pascal() && c >= 0x80)) return word(start);
    if (is_digit(c)) return mode_ == MODULA ? modula_number(start) : pascal_number(start);
    if (const comment_row* form = comment_at(start)) {
      if (form->close == nullptr) return line_comment(start);
      comment_ = form;
      depth_ = 1;
      comment_start_ = start;
      return comment_piece(start, start + std::strlen(form->open));
    }
    if (pascal() && !in_notes_ && opens_triple_quoted(start)) return triple_quoted(start);
    for (const string_row& s : STRINGS)
      if (holds(s.modes) && c == static_cast<unsigned char>(s.quote))
        return s.many_lines ? many_lines_string(start) : string(start, s);
    for (const prefixed_row& lit : PREFIXED) {
      const std::size_t body = start + std::strlen(lit.prefix);
      if (holds(lit.modes) && stands_at(start, lit.prefix) &&
          (lit.first == ANY || (!at_end(body) && of_class(at(body), lit.first, pascal()))))
        return prefixed(start, body, lit);
    }
    return symbol(start);
  }

  bool symbol(std::size_t start) {
    std::size_t longest = 1;
    for (const symbol_row& s : SYMBOLS) {
      const std::size_t n = std::strlen(s.text);
      if (holds(s.modes) && n > longest && stands_at(start, s.text)) longest = n;
    }
    const unsigned char c = at(start);
    kind what = kind::symbol;
    if (longest == 1) {
      if (c == ';' || c == ',') what = kind::delimiter;
      if (c == '(') what = kind::lparen;
      if (c == ')') what = kind::rparen;
      if (c == '.' && after_end_) {
        what = kind::final_dot;
        in_notes_ = true;
      }
    }
    if (c == '.') after_end_ = false;
    return emit(what, start, start + longest);
  }

  bool word(std::size_t start) {
    std::size_t end = start + 1;
    while (!at_end(end) && word_byte(at(end))) ++end;
    if (end - start > LONGEST_TOKEN) return fail(fault::string_too_long, start);
    switch (mode_word_of(start, end)) {
      case mode_word::opens_asm_block: in_asm_ = true; break;
      case mode_word::may_end_program: after_end_ = true; break;
      case mode_word::none: break;
    }
    return emit(kind::word, start, end);
  }

  mode_word mode_word_of(std::size_t start, std::size_t end) const {
    if (mode_ == MODULA) return mode_word::none;
    for (const word_row& w : MODE_WORDS) {
      if (std::strlen(w.word) != end - start) continue;
      std::size_t i = 0;
      while (i < end - start && folded(t_[start + i]) == w.word[i]) ++i;
      if (i == end - start) return w.does;
    }
    return mode_word::none;
  }

  bool prefixed(std::size_t start, std::size_t body, const prefixed_row& lit) {
    std::size_t end = body;
    while (!at_end(end) && of_class(at(end), lit.body, pascal())) ++end;
    if (end - start > LONGEST_TOKEN) return fail(lit.too_long, start);
    return emit(lit.what, start, end);
  }

  std::size_t digits_from(std::size_t i) const {
    while (!at_end(i) && is_digit(at(i))) ++i;
    return i;
  }
  bool is_sign(std::size_t i) const { return at(i) == '+' || at(i) == '-'; }
  bool is_exponent_letter(std::size_t i) const { return at(i) == 'e' || at(i) == 'E'; }

  bool number_ends(std::size_t start, std::size_t end) {
    if (end - start > LONGEST_TOKEN) return fail(fault::number_too_long, start);
    return emit(kind::number, start, end);
  }

  // Digits; a "." and digits; an "e" or "E", a sign and digits, each part
  // but the first optional. A "." that no digit follows is no part of it.
  bool pascal_number(std::size_t start) {
    std::size_t end = digits_from(start);
    if (at(end) == '.' && !at_end(end) && !is_digit(at(end + 1))) return number_ends(start, end);
    if (at(end) == '.' && !at_end(end)) end = digits_from(end + 1);
    if (!at_end(end) && is_exponent_letter(end)) {
      ++end;
      if (!at_end(end) && is_sign(end)) ++end;
      end = digits_from(end);
    }
    return number_ends(start, end);
  }

  // A run of hexadecimal digits, and then: an "H"; or nothing, when its
  // one hexadecimal letter is its last, a "B" or "C"; or, with an exponent
  // letter in the run, a sign and digits; or, with only decimal digits, a
  // "." (not of "..") and digits, an exponent letter, a sign and digits.
  bool modula_number(std::size_t start) {
    std::size_t end = start;
    int exponent_letters = 0, hex_letters = 0;
    for (; !at_end(end) && is_hex_digit(at(end)); ++end) {
      if (is_exponent_letter(end))
        ++exponent_letters;
      else if (!is_digit(at(end)))
        ++hex_letters;
    }
    if (!at_end(end) && (at(end) == 'H' || at(end) == 'h')) return number_ends(start, end + 1);
    if (end - start > LONGEST_TOKEN) return fail(fault::number_too_long, start);
    if (hex_letters > 0) {
      const char last = folded(t_[end - 1]);
      if (hex_letters == 1 && (last == 'b' || last == 'c')) return emit(kind::number, start, end);
      r_.detail = t_.substr(start, end - start);
      return fail(fault::invalid_numeric_format, start);
    }
    if (exponent_letters == 0) {
      if (!at_end(end) && at(end) == '.' && at(end + 1) != '.') end = digits_from(end + 1);
      if (at_end(end) || !is_exponent_letter(end)) return number_ends(start, end);
      ++end;
    }
    if (!at_end(end) && is_sign(end)) ++end;
    return number_ends(start, digits_from(end));
  }

  // A literal to its closing quote on the same line. Behind the final
  // "end." a quote whose literal does not close on its line is a symbol.
  bool string(std::size_t start, const string_row& form) {
    const unsigned char quote = static_cast<unsigned char>(form.quote);
    std::size_t i = start + 1;
    for (;;) {
      if (!at_end(i) && at(i) == quote) {
        if (!form.doubling || at_end(i + 1) || at(i + 1) != quote) break;
        ++i;  // the first of a doubled quote; the second is read below
      }
      if (i - start >= LONGEST_TOKEN - 1) return fail(fault::string_too_long, start);
      if (at_end(i)) {
        if (read_fails_) return false;  // the text ends at the failed read
        if (in_notes_) return emit(kind::symbol, start, start + 1);
        return fail(fault::eof_in_string, start);
      }
      if (at(i) == '\n') {
        if (in_notes_) return emit(kind::symbol, start, start + 1);
        return fail(fault::string_across_lines, start);
      }
      ++i;
    }
    return emit(kind::string, start, i + 1);
  }

  // The lines a literal of many lines held are counted once it is read,
  // so that a fault in it names the line where it opened.
  bool many_lines_token(std::size_t start, std::size_t end) {
    for (std::size_t i = start; i < end; ++i) line_ += t_[i] == '\n';
    return emit(kind::string, start, end);
  }

  // A literal of many lines with no closer before `longest` bytes (which
  // leave room for its closer) is too long; one the text ends in is cut
  // short.
  bool unclosed_many_lines(std::size_t start, std::size_t i, std::size_t longest) {
    if (i - start >= longest) return fail(fault::string_too_long, start);
    if (read_fails_) return false;  // the text ends at the failed read
    return fail(fault::eof_in_string, start);
  }

  // A backtick to the next, over any number of lines; behind the final
  // "end." a backtick is a symbol.
  bool many_lines_string(std::size_t start) {
    if (in_notes_) return emit(kind::symbol, start, start + 1);
    shift_jis_pairing pairing;
    for (std::size_t i = start + 1;; ++i) {
      if (at_end(i) || i - start >= LONGEST_TOKEN) return unclosed_many_lines(start, i, LONGEST_TOKEN);
      const unsigned char c = at(i);
      if (c == '`' && (!pairing.next_is_trail || is_well_formed_utf8(t_, start + 1, i)))
        return many_lines_token(start, i + 1);
      pairing.step(c);
    }
  }

  // Delphi's: three apostrophes with nothing but blanks and tabs behind
  // them on their line open it; it closes at the first later line whose
  // first bytes but blanks and tabs are three apostrophes.
  bool opens_triple_quoted(std::size_t start) const {
    if (!stands_at(start, "'''")) return false;
    std::size_t i = start + 3;
    while (!at_end(i) && (at(i) == ' ' || at(i) == '\t')) ++i;
    return !at_end(i) && at(i) == '\n';
  }

  bool triple_quoted(std::size_t start) {
    for (std::size_t i = start + 3;; ++i) {
      if (at_end(i) || i - start >= LONGEST_TOKEN - 2)
        return unclosed_many_lines(start, i, LONGEST_TOKEN - 2);
      if (at(i) != '\n') continue;
      std::size_t k = i + 1;
      while (!at_end(k) && (at(k) == ' ' || at(k) == '\t')) ++k;
      if (k - start <= LONGEST_TOKEN - 3 && stands_at(k, "'''")) return many_lines_token(start, k + 3);
    }
  }

  // A directive that names a mode: {$mode NAME} or (*$mode NAME*), in any
  // letter case, a comment of one line, a blank behind "mode". Free
  // Pascal's own modes make comments nest, any other reads them flat;
  // "{$mode}" alone and "{$modeswitch ...}" change nothing.
  void note_mode_directive(std::size_t start, std::size_t end) {
    if (!pascal()) return;
    std::size_t i = start;
    if (stands_at(i, "{$"))
      i += 2;
    else if (stands_at(i, "(*$"))
      i += 3;
    else
      return;
    if (!stands_at_folded(i, "mode") || !is_white(at(i + 4))) return;
    i += 4;
    while (i < end && is_blank(at(i))) ++i;
    std::size_t name_end = i;
    while (name_end < end && is_ascii_word_byte(at(name_end))) ++name_end;
    bool nests = false;  // a name that is none (as "{$mode @x}") is another mode
    for (const char* mode : NESTING_MODES)
      if (std::strlen(mode) == name_end - i && stands_at_folded(i, mode)) nests = true;
    nested_ = nests;
  }

  // "//" and the rest of its line, its newline included.
  bool line_comment(std::size_t start) {
    const kind what = newline_seen_ ? kind::lead_comment : kind::comment;
    std::size_t i = start + 2;
    for (;; ++i) {
      // At the end of the text it is read with the newline its output line
      // ends in, which must fit too.
      if (at_end(i) && i - start < LONGEST_TOKEN) break;
      if (i - start >= LONGEST_TOKEN) return fail(fault::comment_too_long, start);
      if (at(i) == '\n') {
        ++line_;
        ++i;
        break;
      }
    }
    emit(what, start, i);
    r_.tokens.back().line_comment = true;
    return true;
  }

  // One piece of the open comment: from `start` (its opener, or the start
  // of a line it goes on in) to its closer or its line end; `from` is
  // where its bytes behind the opener begin. A closer's bytes must lie
  // behind every opener's: "(*)" closes nothing.
  bool comment_piece(std::size_t start, std::size_t from) {
    const comment_row& form = *comment_;
    const bool nests = (form.nests_in & mode_) != 0 || (pascal() && nested_);
    const std::size_t closer_length = std::strlen(form.close);
    kind what = newline_seen_ ? kind::lead_comment : kind::comment;
    shift_jis_pairing pairing;
    std::size_t closers_from = from;  // a closer may begin here or later
    for (std::size_t i = from;;) {
      if (at_end(i)) {
        if (in_notes_) {
          comment_ = nullptr;  // the notes end, and it with them
          emit(what, start, i);
          r_.tokens.back().cut_by_input_end = true;
          r_.tokens.back().read_nested = nests;
          return true;
        }
        if (read_fails_) return false;
        return fail(fault::eof_in_comment, start);
      }
      if (i - start >= LONGEST_TOKEN) return fail(fault::comment_too_long, start);
      const unsigned char c = at(i++);
      if (c == '\n') {
        ++line_;
        emit(what == kind::lead_comment ? kind::lead_comment_open : kind::comment_open, start, i);
        r_.tokens.back().read_nested = nests;
        return true;
      }
      // A byte that is the second of a Shift-JIS character is neither an
      // opener nor a closer, unless the line before it is UTF-8.
      auto hidden = [&] {
        return form.knows_shift_jis && pairing.next_is_trail && !is_well_formed_utf8(t_, start, i - 1);
      };
      if (nests && i - 1 >= closers_from && stands_at(i - 1, form.open) && !hidden()) {
        ++depth_;
        closers_from = i - 1 + std::strlen(form.open);
      } else if (i >= closer_length && i - closer_length >= closers_from &&
                 stands_at(i - closer_length, form.close) && !hidden()) {
        if (!nests || --depth_ == 0) {
          comment_ = nullptr;
          emit(what, start, i);
          r_.tokens.back().read_nested = nests;
          if (start == comment_start_) note_mode_directive(start, i);  // a directive is one line
          return true;
        }
      }
      if (form.knows_shift_jis) pairing.step(c);
    }
  }

  // ---- Assembler blocks: from "asm" to the word "end" that closes it,
  // a line at a time, each line squeezed: white space at its ends gone,
  // any other run of it one blank, comments and quoted runs as they are.

  bool end_word_at(std::size_t i) const {
    return stands_at_folded(i, "end") && (at_end(i + 3) || !word_byte(at(i + 3)));
  }
  bool stands_at_folded(std::size_t i, const char* word) const {
    for (std::size_t k = 0; word[k] != '\0'; ++k)
      if (at_end(i + k) || folded(t_[i + k]) != word[k]) return false;
    return true;
  }

  bool asm_token() {
    if (asm_comment_ == nullptr && skip_white_space()) return true;
    if (at_end(p_)) {
      end_asm_block_at_input_end(p_);  // the block ends, or the input is cut short
      return false;
    }
    if (asm_comment_ == nullptr && end_word_at(p_)) {
      in_asm_ = false;
      after_end_ = true;
      return emit(kind::word, p_, p_ + 3);
    }
    return asm_line();
  }

  // The input ends inside the block: after the final "end." or at a failed
  // read it ends there; anywhere else the input is cut short.
  bool end_asm_block_at_input_end(std::size_t at) {
    if (!in_notes_ && !read_fails_)
      return fail(asm_comment_ != nullptr ? fault::eof_in_comment : fault::eof_in_asm_block, at);
    in_asm_ = false;
    asm_comment_ = nullptr;
    return true;
  }

  // The line being squeezed: source bytes from first, up to i.
  struct squeeze {
    std::size_t first, i;
    std::string out;
  };

  // Takes the byte at s.i; false when the line would pass the longest a
  // line may be.
  bool take(squeeze& s) const {
    if (s.i - s.first >= LONGEST_TOKEN) return false;
    s.out += t_[s.i++];
    return true;
  }
  bool at_line_end(const squeeze& s) const { return at_end(s.i) || at(s.i) == '\n'; }

  bool asm_line() {
    squeeze s{p_, p_, ""};
    enum { newline, closing_end, input_end, too_long } how;
    bool no_end_here = false;  // a word byte or "@" came last: "@@end" is a label
    if (asm_comment_ != nullptr && !copy_asm_comment(s)) {
      how = too_long;
    } else {
      for (;;) {
        if (at_end(s.i)) { how = input_end; break; }
        const unsigned char c = at(s.i);
        if (c == '\n') { how = newline; break; }
        if (is_blank(c)) {
          while (!at_end(s.i) && is_blank(at(s.i))) ++s.i;
          no_end_here = false;
          if (!at_line_end(s) && !end_word_at(s.i)) s.out += ' ';
          continue;
        }
        if (!no_end_here && end_word_at(s.i)) { how = closing_end; break; }
        no_end_here = word_byte(c) || c == '@';
        if (!copy_asm_element(s)) { how = too_long; break; }
      }
    }
    const bool longer = s.i - s.first > LONGEST_TOKEN;
    if (how == input_end && !end_asm_block_at_input_end(s.first)) return false;
    if (how == too_long || longer) return fail(fault::asm_line_too_long, s.first);
    if (how == newline) {
      ++line_;
      s.out += '\n';
      ++s.i;
    }
    r_.tokens.push_back({how == newline ? kind::asm_open : kind::asm_line, s.out, s.first, s.i});
    p_ = s.i;
    return true;
  }

  bool copy_asm_element(squeeze& s) {
    const unsigned char c = at(s.i);
    if (const comment_row* form = comment_at(s.i)) {
      if (form->close == nullptr) {
        while (!at_line_end(s))
          if (!take(s)) return false;
        return true;
      }
      asm_comment_ = form;
      for (std::size_t k = 0; form->open[k] != '\0'; ++k)
        if (!take(s)) return false;
      return copy_asm_comment(s);
    }
    if (c == '\'' || c == '"') {
      if (!take(s)) return false;
      while (!at_line_end(s)) {
        const unsigned char d = at(s.i);
        if (!take(s)) return false;
        if (d == c) return true;
      }
      return true;
    }
    return take(s);
  }

  // The rest of the open comment on this line, its closer included.
  bool copy_asm_comment(squeeze& s) {
    const comment_row& form = *asm_comment_;
    const std::size_t closer_length = std::strlen(form.close);
    const std::size_t text_from = s.out.size();
    const std::size_t closers_from = s.i;  // the opener lies before
    shift_jis_pairing pairing;
    while (!at_line_end(s)) {
      const unsigned char c = at(s.i);
      if (!take(s)) return false;
      if (s.i >= closers_from + closer_length && stands_at(s.i - closer_length, form.close) &&
          !(form.knows_shift_jis && pairing.next_is_trail &&
            !is_well_formed_utf8(s.out, text_from, s.out.size() - 1))) {
        asm_comment_ = nullptr;
        return true;
      }
      if (form.knows_shift_jis) pairing.step(c);
    }
    return true;
  }
};

}  // namespace

const char* name_of(kind k) {
  switch (k) {
    case kind::string: return "STRING";
    case kind::word: return "WORD";
    case kind::number: return "NUMBER";
    case kind::comment:
    case kind::comment_open:
    case kind::lead_comment:
    case kind::lead_comment_open: return "COMMENT";
    case kind::symbol: return "SYMBOL";
    case kind::delimiter: return "DELIMITER";
    case kind::lparen: return "LPAREN";
    case kind::rparen: return "RPAREN";
    case kind::blank_line: return "BLANK_LINE";
    case kind::asm_line:
    case kind::asm_open: return "ASM";
    case kind::final_dot: return "FINAL_DOT";
  }
  return "?";
}

bool is_comment(kind k) {
  return k == kind::comment || k == kind::comment_open || k == kind::lead_comment ||
         k == kind::lead_comment_open;
}
bool is_open_comment(kind k) { return k == kind::comment_open || k == kind::lead_comment_open; }
bool leads_its_line(kind k) { return k == kind::lead_comment || k == kind::lead_comment_open; }
bool is_asm(kind k) { return k == kind::asm_line || k == kind::asm_open; }

std::string as_read(const std::string& raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == 0x1A) break;
    if (c == '\r') {
      text += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      continue;
    }
    text += c;
  }
  return text;
}

reading read_tokens(const std::string& text, options opts, bool read_fails_at_end) {
  return reader(text, opts, read_fails_at_end).run();
}

std::string message_of(const reading& r) {
  switch (r.malformed) {
    case fault::none: return "";
    case fault::string_too_long: return "string too long";
    case fault::eof_in_comment: return "EOF in comment";
    case fault::comment_too_long: return "Comment too long";
    case fault::eof_in_string: return "EOF in string";
    case fault::string_across_lines: return "string across lines";
    case fault::number_too_long: return "number too long";
    case fault::hex_number_too_long: return "hex number too long";
    case fault::invalid_numeric_format:
      return "Invalid numeric format /" + r.detail + "/ ('H' expected)";
    case fault::asm_line_too_long: return "asm line too long";
    case fault::eof_in_asm_block: return "EOF in asm block";
  }
  return "";
}

std::string located_message(const reading& r) {
  return "pakto: " + message_of(r) + " at #" + std::to_string(r.line) + "\n";
}

bool is_well_formed_utf8(const std::string& text, std::size_t from, std::size_t to) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = from; i < to;) {
    const unsigned char c = byte(i);
    std::size_t length = 1;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after c
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else if (c >= 0x80) {
      return false;
    }
    if (to - i < length) return false;
    for (std::size_t k = 1; k < length; ++k, low = 0x80, high = 0xBF)
      if (byte(i + k) < low || byte(i + k) > high) return false;
    i += length;
  }
  return true;
}

}  // namespace reference
