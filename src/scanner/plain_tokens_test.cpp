// The plain tokens read from the marks of the window are the scanner's own
// tokens: the same texts, the same classes, token for token, and the same
// output of the formatting pass under every option set.
#include "scanner/plain_tokens.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "pass/format.h"
#include "joining/joining.h"
#include "test_support.h"
#include "walk_as_the_pass.h"

namespace {

using pakto_test::scan_mode;

// A token as a compiler reads it, with the class the joining policy gives
// it; taken from the marks or read by the scanner.
struct read_token {
  std::string text;
  pakto::token_class cls;
  bool plain;
  bool operator==(const read_token& other) const {
    return text == other.text && cls == other.cls;
  }
};

std::string show(const std::vector<read_token>& tokens) {
  std::string shown;
  for (const read_token& t : tokens) {
    if (!shown.empty()) shown += ' ';
    shown += t.plain ? t.text : "[" + t.text + "]";
  }
  return shown;
}

// The scanner's next token, or its diagnostic; false at the end of the
// stream.
bool read_by_scanner(pakto::scanner& s, scan_mode mode, std::vector<read_token>& read) {
  const pakto::token_kind kind = pakto::next_token(s);
  if (kind == pakto::TOK_EOF) return false;
  if (kind == pakto::TOK_ERROR) {
    // The line the unclosed comment or literal opened on, which the tree
    // mode reports, as well.
    read.push_back({pakto::diagnostic_text(s.error) + " (" + std::to_string(s.error.opened_line) + ")",
                    0, false});
    return false;
  }
  read.push_back({std::string(s.text, static_cast<std::size_t>(s.len)),
                  pakto::token_class_of(mode.modula, kind, s.text, s.len), false});
  return true;
}

// The tokens as the scanner alone reads them; the diagnostic last.
std::vector<read_token> scanner_tokens(const std::string& input, scan_mode mode) {
  pakto_test::scanner_on_bytes s(input, mode);
  std::vector<read_token> read;
  while (read_by_scanner(*s, mode, read)) {
  }
  return read;
}

// The same, as the formatting pass reads them: runs of plain tokens from
// the marks, and between them the scanner's tokens.
std::vector<read_token> walked_tokens(const std::string& input, scan_mode mode) {
  pakto_test::scanner_on_bytes s(input, mode);
  const pakto::plain_class_table classes(mode.modula);
  std::vector<read_token> read;
  pakto_test::walk_as_the_pass(
      *s,
      [&](const pakto::plain_token& token) {
        read.push_back({std::string(token.text, static_cast<std::size_t>(token.len)),
                        classes.of(token.text, token.len, token.key), true});
      },
      [&](const pakto::plain_token& token, pakto::token_kind kind) {
        read.push_back({std::string(token.text, static_cast<std::size_t>(token.len)),
                        pakto::token_class_of(mode.modula, kind, token.text, token.len), true});
      },
      [&] { return read_by_scanner(*s, mode, read); });
  return read;
}

void expect_same_tokens(const std::string& input, const std::string& what) {
  for (scan_mode mode : {pakto_test::PASCAL, pakto_test::MODULA, pakto_test::BLANKS,
                         scan_mode{true, true}}) {
    SCOPED_TRACE(what + (mode.modula ? ", Modula-2" : ", Pascal") +
                 (mode.blank_lines ? ", blank lines" : ""));
    const std::vector<read_token> want = scanner_tokens(input, mode);
    const std::vector<read_token> got = walked_tokens(input, mode);
    ASSERT_EQ(got.size(), want.size()) << show(got);
    for (std::size_t i = 0; i < got.size(); ++i)
      ASSERT_TRUE(got[i] == want[i]) << "token " << i << ": " << show(got) << "\n  for "
                                     << show(want);
  }
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> files;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') files.push_back(dir + "/" + e->d_name);
    ::closedir(d);
  }
  return files;
}

// Every program and example of the repository, and the fuzzer's seeds
// (their first line, the options, read as source too).
std::vector<std::string> sample_files() {
  std::vector<std::string> all;
  for (const char* dir : {"/tests/programs", "/examples", "/tests/fuzz/seeds"})
    for (std::string& f : files_in(std::string(PAKTO_SOURCE_DIR) + dir)) all.push_back(f);
  return all;
}

// Tokens of both languages and of every rule, side by side or apart, in
// lines of every length: a source of some hundred kilobytes, so that the
// window is filled and marked many times.
std::string token_soup(unsigned seed, std::size_t bytes) {
  static const char* const pieces[] = {
      "begin", "end", "End", "asm", "of", "OF", "x", "_a1", "12", "1.5", "1..2", "1e5", "12abc",
      "$FF", "#13", "%101", "&x", "'s'", "'it''s'", "\"q\"", "{c}", "{\n}", "(*c*)", "(*\n*)",
      "//c\n", "(.", ".)", ":=", "<=", "<>", "<<=", "...", "..", ".", ",", ";", "(", ")", "^",
      "^M", "+", "-", "*", "/", "=", "<", ">", "<*", "*>", "#", "@", "[", "]", "0FFH", "1.E5",
      "\xC3\xA9", "\t", " ", "  ", "\n", "\n\n", "\n \n", "end.", "asm mov ax end;",
      "aVeryLongIdentifierOfMoreThanThirtyTwoLetters", "@@", "#&17", "#%10", "x\xC3\xA9",
      "\xE9t\xE9", "\x83\\", "`b\nt`", "'''\n x\n  '''"};
  std::mt19937 random(seed);
  // Now and then white space longer than the walk looks ahead in one read,
  // of every length about it.
  auto long_white = [&random] {
    std::string white(50 + random() % 90, ' ');
    white[random() % white.size()] = '\t';
    return white;
  };
  std::string soup = "program";
  while (soup.size() < bytes) {
    soup += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    if (random() % 3 == 0) soup += ' ';
    if (random() % 50 == 0) soup += random() % 2 ? long_white() : long_white() + "\n" + long_white();
  }
  return soup;
}

TEST(PlainTokens, SameAsTheScannerOnEverySample) {
  for (const std::string& path : sample_files()) expect_same_tokens(file_text(path), path);
}

// The literals and comments read beside the walk, in every place where
// their kind or the line they begin depends on what stands before them.
TEST(PlainTokens, SameAsTheScannerBesideTheWalk) {
  const char* const inputs[] = {
      "s a 'q' {c} //l\n{d}\n  {e} 'r'//m\n\n//n\n\n\n{f}\n\n'x' y",
      "s a//c\n(*d*) x//e\n\n(*f*) {$mode objfpc}{g{h}} {i} {$mode delphi} {j{k} z",
      "s a\n{c}\n\n  {d}\n'x'//\n\n//\n'y' \"z\" 'w''v' '''' '' end. 'n {o}//p\n",
      "s a //c\n end//d\n. x",
      "s a //c\n asm mov ax, 1 end; b",
      "s x\n {a\n b\n\n c} y {d\n\xC3\xA9\n e} z\n\n {f\n\n g\n",
      "s x {$mode objfpc} {a\n {b}\n c} {d\n e} z {$mode tp} {a\n {b\n c} w",
      "s x\n\n {a\n\n\n b}\n\n {c\n}{d}\n\n\n//e\n{f\n} y",
      "s x (*)*) (**) (*a)b*c*)\n (*d\n*\n)*)(*$mode objfpc*)(*e(*f*)g*)(*h(i)j\n)*) y",
      "s x (*a\n (*b*)\n c*) (*\xC3\xA9\n*) {$mode tp} (*a(*b*) z",
  };
  for (const char* input : inputs) expect_same_tokens(input, input);
}

// Where comments nest (Modula-2 always), a comment with another inside
// is the scanner's.
TEST(PlainTokens, SameAsTheScannerBesideTheWalkWhereCommentsNest) {
  const char* const inputs[] = {
      "s x (*)*) (**) (*a)b*c*)\n (*d\n*\n)*)(*e(*f*)g*)(*h(i)j\n)*) \"q\" 'r' y",
      "s x\n (*a\n\n (*b*)\n c*)\n\n(*d*) z",
  };
  for (const char* input : inputs) expect_same_tokens(input, input);
}

TEST(PlainTokens, SameAsTheScannerOnTokenSoups) {
  for (unsigned seed = 1; seed <= 6; ++seed)
    expect_same_tokens(token_soup(seed, 150000), "soup " + std::to_string(seed));
}

// A walk takes no token of the part of the window whose bytes may go on in
// the next read: a word that runs across the end of a read is one token.
TEST(PlainTokens, AWordAcrossTheEndOfAReadIsOneToken) {
  const std::size_t read_end = pakto::READ_SIZE;
  for (std::size_t before = 1; before <= 12; before += 3) {
    std::string source = "program p;begin ";
    while (source.size() < read_end - before) source += "x;";
    source.resize(read_end - before);
    source += " abcdefghijklmnop;";
    while (source.size() < 2 * read_end) source += "y;";
    source += " end.";
    expect_same_tokens(source, "a word " + std::to_string(before) + " bytes before a read's end");
  }
  // So is a literal read beside the walk.
  for (const char* literal : {" #1234567890123;", " #$0123456789ABC;", " 'abcdefghijklm';"})
    for (std::size_t before = 1; before <= 12; before += 3) {
      std::string source = "program p;begin ";
      while (source.size() < read_end - before) source += "x;";
      source.resize(read_end - before);
      source += literal;
      while (source.size() < 2 * read_end) source += "y;";
      expect_same_tokens(source + " end.", std::string(literal) + " " + std::to_string(before) +
                                               " bytes before a read's end");
    }
}

// Which tokens the marks take, and which they leave to the scanner (in
// brackets). The first token of a stream is always the scanner's.
TEST(PlainTokens, TakesTheCommonTokensAndLeavesTheRest) {
  struct plain_case {
    const char* input;
    const char* taken;
    scan_mode mode;
  };
  const std::string wide = std::string(60, ' ');
  const std::string wider = std::string(70, ' ') + "\t\n" + std::string(130, ' ');
  const std::string spaced = "s a" + wide + "b" + wider + "c" + wide;
  const plain_case cases[] = {
      {"s a:=b+1;", "[s] a := b + 1 ;", pakto_test::PASCAL},
      {spaced.c_str(), "[s] a b c", pakto_test::PASCAL},
      {"s 1..5 a[1]", "[s] 1 .. 5 a [ 1 ]", pakto_test::PASCAL},
      {"s 1.5 x", "[s] [1.5] x", pakto_test::PASCAL},
      {"s 12abc", "[s] [12] [abc]", pakto_test::PASCAL},
      {"s x<<=y", "[s] x [<<] [=] y", pakto_test::PASCAL},
      {"s 'it''s' x {c} y", "[s] 'it''s' x {c} y", pakto_test::PASCAL},
      {"s '' 'a\tb'{}x{ c }'}'", "[s] '' 'a\tb' {} x { c } '}'", pakto_test::PASCAL},
      {"s 'ab\ncd' x", "[s] [pakto: string across lines at #1\n (1)]", pakto_test::PASCAL},
      {"s ''' \nab\n''' x", "[s] [''' \nab\n'''] x", pakto_test::PASCAL},
      {"s 'a\xC3\xA9' {\xC3\xA9} x", "[s] 'a\xC3\xA9' [{\xC3\xA9}] x", pakto_test::PASCAL},
      {"s {$mode objfpc} {a{b}} x", "[s] {$mode objfpc} [{a{b}}] x", pakto_test::PASCAL},
      {"s {$I x} {a{b} x", "[s] {$I x} {a{b} x", pakto_test::PASCAL},
      {"s {$MODE ObjFPC}{a}{b{c}}{$mode tp} {a{b} x", "[s] {$MODE ObjFPC} {a} [{b{c}}] {$mode tp} {a{b} x",
       pakto_test::PASCAL},
      {"s {a\nb} x", "[s] {a\n b} x", pakto_test::PASCAL},
      {"s {a\n\xC3\xA9\nb} x", "[s] {a\n [\xC3\xA9\n] [b}] x", pakto_test::PASCAL},
      {"s {a\nb", "[s] {a\n [pakto: EOF in comment at #2\n (1)]", pakto_test::PASCAL},
      {"s x\n  {lead} y", "[s] x {lead} y", pakto_test::PASCAL},
      {"s x\n\n{c} 'q'\n\n'q' y", "[s] x [\n] {c} 'q' [\n] 'q' y", pakto_test::BLANKS},
      {"s x\n{c}\n'q' y", "[s] x {c} 'q' y", pakto_test::BLANKS},
      {"s \"a'b\" 'c\"d' {x} y", "[s] \"a'b\" 'c\"d' { x } y", pakto_test::MODULA},
      {"s $FF #13 &x %1 y", "[s] $FF #13 &x %1 y", pakto_test::PASCAL},
      {"s $ a:=$1f+$;$1.5 $12..$AB", "[s] $ a := $1f + $ ; $1 . 5 $12 .. $AB", pakto_test::PASCAL},
      {"s $1G $x #$1B $\xC3\xA9 y", "[s] [$1] [G] [$] [x] #$1B [$] [\xC3\xA9] y",
       pakto_test::PASCAL},
      {"s a//c\nx y", "[s] a //c\n x y", pakto_test::PASCAL},
      {"s a//c\n(*d*) x", "[s] a //c\n (*d*) x", pakto_test::PASCAL},
      {"s a//c\n\n{c} x", "[s] a //c\n [\n] {c} x", pakto_test::BLANKS},
      {"s a//c\n{d}//e\n  //f\n x", "[s] a //c\n {d} //e\n //f\n x", pakto_test::BLANKS},
      {"s a//c", "[s] a [//c]", pakto_test::PASCAL},
      {"s (*c*) (.1.) y", "[s] (*c*) (. [1] .) y", pakto_test::PASCAL},
      {"s end. x", "[s] end [.] x", pakto_test::PASCAL},
      {"s end; x", "[s] end ; x", pakto_test::PASCAL},
      {"s \xC3\xA9 x", "[s] [\xC3\xA9] x", pakto_test::PASCAL},
      {"s a\xC3\xA9" "b x \xC3\xA9", "[s] [a\xC3\xA9" "b] x [\xC3\xA9]", pakto_test::PASCAL},
      {"s \xC3\xA9 x", "[s] [\xC3] [\xA9] x", pakto_test::MODULA},
      {"s a1234567890123456789012345678901 b", "[s] a1234567890123456789012345678901 b",
       pakto_test::PASCAL},
      {"s a12345678901234567890123456789012 b", "[s] [a12345678901234567890123456789012] b",
       pakto_test::PASCAL},
      {"s a\n\nb c", "[s] a [\n] [b] c", pakto_test::BLANKS},
      {"s a\n \nb c", "[s] a [\n] [b] c", pakto_test::BLANKS},
      {"s a\nb c", "[s] a b c", pakto_test::BLANKS},
      {"s x := 1.5; y", "[s] x := [1.5] ; y", pakto_test::MODULA},
      {"s a # b {c} $d", "[s] a # b { c } $ d", pakto_test::MODULA},
      {"s \"q\" 0FFH x", "[s] \"q\" [0FFH] x", pakto_test::MODULA},
      {"s (*c*) <* x *> y", "[s] (*c*) <* x *> y", pakto_test::MODULA},
  };
  for (const plain_case& c : cases)
    EXPECT_EQ(show(walked_tokens(c.input, c.mode)), c.taken) << "input: " << c.input;
}

// The formatting pass with and without the marks: the same bytes.
std::string compact(const std::string& source, pakto::settings chosen, bool plain_tokens) {
  chosen.plain = plain_tokens ? pakto::plain_path::always : pakto::plain_path::never;
  auto f = std::make_unique<pakto::formatter>(chosen.passing());
  std::string out;
  f->lay.out.sink = &out;
  int fd = pakto_test::memory_file(source);
  pakto::open_input(f->scan.input, fd);
  if (pakto::format_stream(*f) == pakto::stream_outcome::malformed)
    out += "\n" + pakto::diagnostic_text(f->scan.error);
  pakto::flush_output(f->lay.out);
  ::close(fd);
  return out;
}

TEST(PlainTokens, TheFormattingPassPrintsTheSameEitherWay) {
  std::vector<std::pair<std::string, std::string>> sources;
  for (const std::string& path : sample_files()) sources.emplace_back(path, file_text(path));
  sources.emplace_back("soup", token_soup(7, 200000));
  struct option_set {
    int right_limit;
    bool blank_lines, comment_control, strip_comments, modula;
  };
  const option_set sets[] = {{78, false, false, false, false}, {1, false, false, false, false},
                             {20, true, true, false, false},   {30, false, true, true, false},
                             {512, false, false, true, false}, {78, false, false, false, true},
                             {1, true, false, true, true}};
  for (const auto& [name, source] : sources) {
    for (const option_set& set : sets) {
      pakto::settings chosen;
      chosen.right_limit = static_cast<int16_t>(set.right_limit);
      chosen.blank_lines = set.blank_lines;
      chosen.comment_control = set.comment_control;
      chosen.strip_comments = set.strip_comments;
      chosen.modula_mode = set.modula;
      ASSERT_EQ(compact(source, chosen, true), compact(source, chosen, false))
          << name << " at -r" << set.right_limit << (set.blank_lines ? " -b" : "")
          << (set.comment_control ? " -c" : "") << (set.strip_comments ? " -s" : "")
          << (set.modula ? " -m" : "");
    }
  }
}

}  // namespace
