// The joining policy: what goes between each pair of neighbouring tokens.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "joining/joining.h"
#include "reference_reader.h"
#include "test_support.h"

namespace {

using namespace pakto;

struct flags {
  bool modula = false;
  bool blank_lines = false;
  bool comment_control = false;
};

// The tokens of the input with the choice made before each one: a code,
// "-" for nothing, "|" for the end of the line. Newlines are shown as "~".
std::string decide(const std::string& input, flags f = {}) {
  pakto_test::scanner_on_bytes scan(input, {f.modula, f.blank_lines});
  const joining_options options{f.comment_control, f.modula};
  const joining_policy policy(options);
  token_lookbehind prev;
  std::string shown;
  for (token_kind kind; (kind = next_token(*scan)) != TOK_EOF;) {
    token_class cls = token_class_of(f.modula, kind, scan->text, scan->len);
    EXPECT_EQ(policy.choice(prev, cls), separator_before(options, prev, cls));
    int choice = policy.separator(prev, cls, static_cast<unsigned char>(scan->text[0]),
                                  scan->len);
    if (!shown.empty()) shown += ' ';
    if (choice == JOIN_END_LINE)
      shown += "| ";
    else if (choice != JOIN_NOTHING)
      shown += std::to_string(choice) + ' ';
    else if (prev.cls != TOK_NONE)
      shown += "- ";
    for (int i = 0; i < scan->len; ++i)
      shown += scan->text[i] == '\n' ? '~' : scan->text[i];
    prev = remember(prev, cls, scan->len);
  }
  return shown;
}

TEST(Separators, WorkedExampleOfEveryCommonRow) {
  EXPECT_EQ(decide("if a[i]^.x <> 0 then writeln('ok', n);"),
            "if 10 a 8 [ 8 i 8 ] 8 ^ - . 8 x 8 <> 8 0 10 then 10 writeln 8 ( "
            "4 'ok' 1 , 9 n 4 ) 1 ;");
  EXPECT_EQ(decide("type t = array [byte] of char;"),
            "type 10 t 8 = 8 array 8 [ 8 byte 8 ] 9 of 10 char 1 ;");
  EXPECT_EQ(decide("if s = 'x' then"), "if 10 s 8 = 8 'x' 9 then");
  EXPECT_EQ(decide("f(;) (x)"), "f 8 ( 1 ; 4 ) 8 ( 4 x 4 )");
}

TEST(Separators, OfInAnyCaseIsPreferredAfterSymbols) {
  EXPECT_EQ(decide("a] OF x) oF y Of"), "a 8 ] 9 OF 10 x 4 ) 9 oF 10 y 10 Of");
  EXPECT_EQ(decide("off"), "off");
}

TEST(Separators, CommentsWithAndWithoutCommentControl) {
  const char* input = "x := 1; { note }\n{ lead }\nk := 2\n\nend";
  EXPECT_EQ(decide(input, {false, true, true}),
            "x 8 := 8 1 1 ; - { note } | { lead } 8 k 8 := 8 2 | ~ 8 end");
  EXPECT_EQ(decide(input, {false, true, false}),
            "x 8 := 8 1 1 ; 9 { note } 9 { lead } 8 k 8 := 8 2 | ~ 8 end");
  // Nothing follows the piece that runs to the end of its line.
  EXPECT_EQ(decide("a {b\nc} ; {d\n} (*e*)", {false, false, true}),
            "a - {b~ - c} 1 ; - {d~ - } - (*e*)");
  EXPECT_EQ(decide("a (*b*) c"), "a 9 (*b*) 9 c");
}

TEST(Separators, CaretGluesTheNextTokenInPascalOnly) {
  EXPECT_EQ(decide("p^.x ^ y"), "p 8 ^ - . 8 x 8 ^ - y");
  EXPECT_EQ(decide("p^.x ^ y", {true}), "p 8 ^ 8 . 8 x 8 ^ 8 y");
}

TEST(Separators, CharacterStringPartsStayJoined) {
  EXPECT_EQ(decide("'Hello' #13 #10 'World'"), "'Hello' - #13 - #10 - 'World'");
  EXPECT_EQ(decide("#$1B '[0m'"), "#$1B - '[0m'");
  EXPECT_EQ(decide("'x' ^M ^J"), "'x' - ^ - M - ^ - J");
  EXPECT_EQ(decide("^R #0"), "^ - R - #0");
  EXPECT_EQ(decide("c = #13 then"), "c 8 = 8 #13 10 then");
  // Two literals side by side would read back as one with a doubled quote:
  // they keep the required blank. Modula-2 doubles no quote.
  EXPECT_EQ(decide("'a' 'b'"), "'a' 10 'b'");
  EXPECT_EQ(decide("'a' 'b' \"c\"", {true}), "'a' 8 'b' 8 \"c\"");
  // Pointer code is not affected.
  EXPECT_EQ(decide("p^[i] p^^.x"), "p 8 ^ - [ 8 i 8 ] 8 p 8 ^ - ^ - . 8 x");
  EXPECT_EQ(decide("#13 #10", {true}), "# 8 13 - # 8 10");
}

TEST(Separators, ModulaKeepsNotEqualTogetherAndOffTheLineStart) {
  EXPECT_EQ(decide("IF a # b THEN", {true}), "IF 10 a - # 8 b 10 THEN");
  EXPECT_EQ(decide("a # b"), "a 8 # 8 b");
  EXPECT_EQ(decide("IF a <> b THEN", {true}), "IF 10 a 8 < - > 8 b 10 THEN");
  EXPECT_EQ(decide("a < b > c", {true}), "a 8 < 8 b 8 > 8 c");
}

// A line of an assembler block stands one blank from "asm" and from the
// "end" on its line; after a line that ran to its newline nothing goes, as
// after a comment piece that runs to its line end. Comment control leaves
// the lines alone.
TEST(Separators, AssemblerLinesStandApartLikeWords) {
  const char* input = "(x) asm\n{c} nop\n nop end;";
  EXPECT_EQ(decide(input), "( 4 x 4 ) 8 asm 10 {c} nop~ - nop 10 end 1 ;");
  EXPECT_EQ(decide(input, {false, false, true}),
            "( 4 x 4 ) 8 asm 10 {c} nop~ - nop 10 end 1 ;");
  EXPECT_EQ(decide("asm nop\n\nend", {false, true}), "asm 10 nop~ | ~ 8 end");
}

// The line ends after the "." that ends the program, whatever follows.
TEST(Separators, TheFinalDotEndsTheLine) {
  EXPECT_EQ(decide("end. x"), "end 8 . | x");
  EXPECT_EQ(decide("end. 'a"), "end 8 . | ' 8 a");
  EXPECT_EQ(decide("end {c}. (*d*)", {false, false, true}), "end - {c} 9 . | (*d*)");
  EXPECT_EQ(decide("end.\n\nx", {false, true}), "end 8 . | ~ 8 x");
}

TEST(Separators, LineCommentsEndTheirLine) {
  EXPECT_EQ(decide("x // a\n; y"), "x 8 // a~ - ; 9 y");
  EXPECT_EQ(decide("x;\n// a\ny", {false, false, true}), "x 1 ; | // a~ - y");
}

// Tokens that would read as another token side by side get the required
// blank where the table chose a separator that prints nothing, or nothing.
TEST(Separators, NeighboursThatWouldReadAsOneGetTheRequiredBlank) {
  EXPECT_EQ(decide("a < > b : = c . . d ( * e"),
            "a 8 < 10 > 8 b 8 : 10 = 8 c 8 . 10 . 8 d 8 ( 10 * 8 e");
  EXPECT_EQ(decide("x := a / // c\n-b"), "x 8 := 8 a 8 / 10 // c~ - - 8 b");
  EXPECT_EQ(decide("x := a / // c\n-b", {false, false, true}),
            "x 8 := 8 a 8 / 10 // c~ - - 8 b");
  EXPECT_EQ(decide("& x % 1 # 2 # $1 1e + 2 1 . 5"),
            "& 10 x 8 % 10 1 8 # 10 2 8 # 10 $1 10 1e 10 + 8 2 10 1 10 . 8 5");
  // A quote alone (in the notes behind the program) would double a literal.
  EXPECT_EQ(decide("end. 'a' ' b"), "end 8 . | 'a' 10 ' 8 b");
  // In Modula-2 the pragma brackets pair up, and "1." is a real; "<" ">"
  // read as the two tokens they are.
  EXPECT_EQ(decide("< * > * > 1 . x 1. .. y", {true}),
            "< 10 * 10 > 8 * 10 > 8 1 10 . 8 x 10 1. 10 .. 8 y");
  EXPECT_EQ(decide("IF a <> b THEN", {true}), "IF 10 a 8 < - > 8 b 10 THEN");
  // What reads the same stays as it was: "1" "..", "(." "1" ".)", "$1E" "-".
  EXPECT_EQ(decide("a[1..2] b(.1.) $1E - 1 x-y"),
            "a 8 [ 8 1 8 .. 8 2 8 ] 8 b 8 (. 8 1 8 .) 8 $1E 8 - 8 1 10 x 8 - 8 y");
}

TEST(Separators, WordLikeNeighboursAlwaysGetTheRequiredBlank) {
  EXPECT_EQ(decide("x 1 $FF y 2.5e3 z"), "x 10 1 10 $FF 10 y 10 2.5e3 10 z");
  EXPECT_EQ(decide("12east"), "12e 10 ast");
}

// ---------------------------------------------------------------------------
// The property the goldens above show case by case: two tokens are joined
// with the fewest characters that read back as the same two tokens, read by
// the tests' own reader (tests/reference), not the program's scanner. For
// every pair of a sample of tokens of every kind, in both languages, with
// and without comment control:
// - what the policy puts between them (a blank for a code of 10 or more,
//   nothing below) reads back as the two tokens, whatever byte comes next;
// - where it puts a blank between two tokens that are not both words or
//   numbers (which always get one), some byte behind the second would make
//   the two read as something else without it.
namespace joined_pairs {

struct read_token {
  std::string kind, text;
  bool operator==(const read_token& o) const { return kind == o.kind && text == o.text; }
};
using reading = std::vector<read_token>;

reading reread(const std::string& text, bool modula) {
  const reference::reading r = reference::read_tokens(text, {modula, false});
  reading tokens;
  for (const reference::token& t : r.tokens) tokens.push_back({reference::name_of(t.what), t.text});
  if (r.malformed != reference::fault::none) tokens.push_back({"FAULT", reference::message_of(r)});
  return tokens;
}

std::vector<std::string> samples(bool modula) {
  std::vector<std::string> all = {"x", "OF", "_a", "1", "12", "1.5", "1e", "1e5", "1E-2",
                                  "1.5e3", "'a'", "''", "(*c*)", ":=", "<=", ">=", ".."};
  const std::vector<std::string> pascal = {
      "&x", "&17", "1e+", "$1F", "$", "#13", "#$1B", "#$", "%101", "'it''s'", "{c}", "//c",
      "<>", "><", "<<", ">>", "+=", "-=", "*=", "/=", "**", "(.", ".)", "\""};
  const std::vector<std::string> modula2 = {"1.", "1.E5", "1E+", "0FFH", "17B", "101C", "1EB",
                                            "\"b\"", "<*", "*>", "$", "{"};
  for (const std::string& s : modula ? modula2 : pascal) all.push_back(s);
  // Every other printable byte alone: the quotes, "{" and "$" are above.
  for (int c = 0x21; c < 0x7F; ++c) {
    const bool word_byte = std::isalnum(c) || c == '_';
    if (!word_byte && c != '\'' && c != '"' && c != '{' && c != '$')
      all.push_back(std::string(1, static_cast<char>(c)));
  }
  for (const char* high : {"\x81", "\xBB", "\xEF"}) all.push_back(high);
  return all;
}

// What may follow the second token.
const std::vector<std::string> FOLLOWERS = {
    "", " ", "5", "e", "E", "x", "H", "B", ".", "=", ">", "<", "*", ")", "(", "/", "'",
    "\"", "$", "#", "&", "%", "{", "}", "+", "-", "!", "\xBB", "\xBF"};

bool word_like(const std::string& kind) { return kind == "WORD" || kind == "NUMBER"; }

void check_pairs(bool modula, bool comment_control) {
  const joining_options options{comment_control, modula};
  const joining_policy policy(options);
  const std::vector<std::string> all = samples(modula);
  int pairs = 0;
  for (const std::string& a : all) {
    const reading alone = reread(a, modula);
    ASSERT_EQ(alone.size(), 1u) << "sample " << a;
    for (const std::string& b : all) {
      pakto_test::scanner_on_bytes scan(a + " " + b, {modula, false});
      token_kind kind = next_token(*scan);
      const token_class first = token_class_of(modula, kind, scan->text, scan->len);
      const token_lookbehind prev = remember({}, first, scan->len);
      kind = next_token(*scan);
      if (kind == TOK_EOF || kind == TOK_ERROR) continue;  // "//c b" is one token
      const std::string second(scan->text, static_cast<std::size_t>(scan->len));
      const token_class cls = token_class_of(modula, kind, scan->text, scan->len);
      const int choice =
          policy.separator(prev, cls, static_cast<unsigned char>(scan->text[0]), scan->len);
      if (second != b || next_token(*scan) != TOK_EOF || choice == JOIN_END_LINE) continue;
      ++pairs;
      const std::string between = choice >= SP_REQUIRED ? " " : "";
      bool needed = false;
      for (const std::string& x : FOLLOWERS) {
        reading want = alone;
        for (const read_token& t : reread(b + x, modula)) want.push_back(t);
        EXPECT_EQ(reread(a + between + b + x, modula), want)
            << "[" << a << "] and [" << b << "] joined by [" << between << "] before [" << x
            << "]" << (modula ? " in Modula-2" : "") << (comment_control ? " under -c" : "");
        needed = needed || reread(a + b + x, modula) != want;
      }
      const bool always_apart = word_like(alone[0].kind) && word_like(reread(b, modula)[0].kind);
      if (between == " " && !always_apart) {
        EXPECT_TRUE(needed) << "[" << a << "] and [" << b << "] get a blank they do not need"
                            << (modula ? " in Modula-2" : "") << (comment_control ? " under -c" : "");
      }
    }
  }
  EXPECT_GT(pairs, 3000);
}

}  // namespace joined_pairs

TEST(Separators, EveryPairJoinsWithTheFewestCharactersThatReadBack) {
  for (bool modula : {false, true})
    for (bool comment_control : {false, true}) joined_pairs::check_pairs(modula, comment_control);
}

}  // namespace
