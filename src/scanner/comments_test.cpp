// Comment pieces and string literals: kinds, closers, Shift-JIS trail
// bytes, and the limits of one piece and one literal; and the one reader of
// a comment's piece that the scanner, the assembler block and the walk
// over plain tokens share, by itself.
#include <gtest/gtest.h>

#include "scanner/readers.h"
#include "test_support.h"

#include <vector>

namespace {

using namespace pakto_test;



TEST(Comments, PieceKindsFollowLineStartAndCloser) {
  check_scans({
      {"x {a\n b} y", {"WORD x", "COMMENT_OPEN {a\n", "COMMENT  b}", "WORD y"}},
      {"{a\n b} y", {"LEAD_COMMENT_OPEN {a\n", "COMMENT  b}", "WORD y"}},
      {"x\n  (* c *) y", {"WORD x", "LEAD_COMMENT (* c *)", "WORD y"}},
      {"x (* c *)", {"WORD x", "COMMENT (* c *)"}},
      {"{a\n\nb}", {"LEAD_COMMENT_OPEN {a\n", "COMMENT_OPEN \n", "COMMENT b}"}},
      {"{a\n\nb}", {"LEAD_COMMENT_OPEN {a\n", "COMMENT_OPEN \n", "COMMENT b}"},
       BLANKS},
      {"(* a\n\t  b\n *)", {"LEAD_COMMENT_OPEN (* a\n", "COMMENT_OPEN \t  b\n",
                            "COMMENT  *)"}},
  });
}

TEST(Comments, ClosersDoNotNestOrMix) {
  check_scans({
      {"(**)", {"LEAD_COMMENT (**)"}},
      {"(*) x *)", {"LEAD_COMMENT (*) x *)"}},
      {"(* a *\n) b *)", {"LEAD_COMMENT_OPEN (* a *\n", "COMMENT ) b *)"}},
      {"{ (* }", {"LEAD_COMMENT { (* }"}},
      {"(* { *)", {"LEAD_COMMENT (* { *)"}},
      {"{ { } }", {"LEAD_COMMENT { { }", "SYMBOL }"}},
      {"(* x *)", {"LEAD_COMMENT (* x *)"}, MODULA},
      {"{x}", {"SYMBOL {", "WORD x", "SYMBOL }"}, MODULA},
  });
}

// Modula-2 comments nest: the comment ends where its outermost level
// closes, and the "*" of an opener is never that of a closer.
TEST(Comments, ModulaCommentsNest) {
  check_scans({
      {"(* a (* b (* c *) *) d *) x", {"LEAD_COMMENT (* a (* b (* c *) *) d *)",
                                       "WORD x"}},
      {"(* a (* b\n *) c\n *) x", {"LEAD_COMMENT_OPEN (* a (* b\n", "COMMENT_OPEN  *) c\n",
                                    "COMMENT  *)", "WORD x"}},
      {"(*) x *)", {"LEAD_COMMENT (*) x *)"}},
      {"(* (*) *) *) y", {"LEAD_COMMENT (* (*) *) *)", "WORD y"}},
      {"(* (**) *) y", {"LEAD_COMMENT (* (**) *)", "WORD y"}},
      {"(* ( *) y", {"LEAD_COMMENT (* ( *)", "WORD y"}},
      // A "(" at the end of a line and a "*" at the start of the next open
      // nothing.
      {"(* (\n* *) y", {"LEAD_COMMENT_OPEN (* (\n", "COMMENT * *)", "WORD y"}},
  }, MODULA);
  EXPECT_EQ(diagnostic_of("(* (* *)", MODULA), "pakto: EOF in comment at #1\n");
  // Pascal comments do not nest.
  EXPECT_EQ(scan_all("(* (* *) x"), (tokens{"LEAD_COMMENT (* (* *)", "WORD x"}));
}

// In Free Pascal's own modes Pascal comments nest too, each kind counting
// only its own openers: from the start with --nested, and from a directive
// that names such a mode ("{$mode objfpc}", "{$mode fpc}") until one that
// names another, in each stream afresh.
TEST(Comments, PascalCommentsNestInFreePascalsModes) {
  check_scans({
      {"(* a (* b *) c *) x", {"LEAD_COMMENT (* a (* b *) c *)", "WORD x"}},
      {"{ a { b } c } x", {"LEAD_COMMENT { a { b } c }", "WORD x"}},
      {"{ (* } x (* { *) y", {"LEAD_COMMENT { (* }", "WORD x", "COMMENT (* { *)", "WORD y"}},
      {"{ a {\n b } c\n} x", {"LEAD_COMMENT_OPEN { a {\n", "COMMENT_OPEN  b } c\n",
                              "COMMENT }", "WORD x"}},
      {"(* (*) *) *) y", {"LEAD_COMMENT (* (*) *) *)", "WORD y"}},
      {"{ \x81} } x", {"LEAD_COMMENT { \x81} }", "WORD x"}},  // a Shift-JIS trail byte
      {"{ \xC3\xBC} x", {"LEAD_COMMENT { \xC3\xBC}", "WORD x"}},
      {"{ it's { 'a } } x", {"LEAD_COMMENT { it's { 'a } }", "WORD x"}},
      {"{$mode delphi}{ a { b } }", {"LEAD_COMMENT {$mode delphi}", "COMMENT { a { b }",
                                     "SYMBOL }"}},
  }, NESTED);
  check_scans({
      {"{$mode objfpc}(* a (* b *) c *){$MODE TP}(* a (* b *) c",
       {"LEAD_COMMENT {$mode objfpc}", "COMMENT (* a (* b *) c *)", "COMMENT {$MODE TP}",
        "COMMENT (* a (* b *)", "WORD c"}},
      {"{$Mode FPC}{ a { b } }", {"LEAD_COMMENT {$Mode FPC}", "COMMENT { a { b } }"}},
      {"(*$mode\tobjfpc*){ a { b } }", {"LEAD_COMMENT (*$mode\tobjfpc*)",
                                        "COMMENT { a { b } }"}},
      {"{$modeswitch objfpc}{ a { b } }", {"LEAD_COMMENT {$modeswitch objfpc}",
                                           "COMMENT { a { b }", "SYMBOL }"}},
      {"{$mode objfpcx}{ a { b } }", {"LEAD_COMMENT {$mode objfpcx}", "COMMENT { a { b }",
                                      "SYMBOL }"}},
      {"{ $mode objfpc}{ a { b } }", {"LEAD_COMMENT { $mode objfpc}", "COMMENT { a { b }",
                                      "SYMBOL }"}},
  });
  EXPECT_EQ(diagnostic_of("{ a {\n b }", NESTED), "pakto: EOF in comment at #2\n");
  EXPECT_EQ(diagnostic_of("(* a (* b *)", NESTED), "pakto: EOF in comment at #1\n");
  // Each stream begins flat again.
  scanner_on_bytes s("{$mode objfpc}");
  while (pakto::next_token(*s) != pakto::TOK_EOF) {
  }
  EXPECT_TRUE(s->nested_comments);
  s.next_stream("{ a { b } }");
  EXPECT_FALSE(s->nested_comments);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_LEAD_COMMENT);
  EXPECT_EQ(std::string(s->text, s->len), "{ a { b }");
}

// "//" begins a comment that runs to the end of its line, newline included;
// the next token then begins a line, as after a newline between tokens.
TEST(Comments, LineComments) {
  check_scans({
      {"x // a { b\n// c\ny", {"WORD x", "LINE_COMMENT // a { b\n",
                               "LEAD_LINE_COMMENT // c\n", "WORD y"}},
      {"x //", {"WORD x", "COMMENT //"}},
      {"// last", {"LEAD_COMMENT // last"}},
      {"{ // }x (* // *)", {"LEAD_COMMENT { // }", "WORD x", "COMMENT (* // *)"}},
      {"'//' / /", {"STRING '//'", "SYMBOL /", "SYMBOL /"}},
      {"x // a\n{ b }", {"WORD x", "LINE_COMMENT // a\n", "LEAD_COMMENT { b }"}},
      // An empty line after it is a blank line, as after code.
      {"x // a\n\ny", {"WORD x", "LINE_COMMENT // a\n", "BLANK_LINE \n", "WORD y"}, BLANKS},
      {"x // a\ny", {"WORD x", "LINE_COMMENT // a\n", "WORD y"}, BLANKS},
      {"a // b", {"WORD a", "SYMBOL /", "SYMBOL /", "WORD b"}, MODULA},
  });
  EXPECT_EQ(diagnostic_of("x // a\n'"), "pakto: EOF in string at #2\n");
  std::string body(1020, 'c');
  EXPECT_EQ(scan_all("//" + body + "\n").size(), 1u);
  EXPECT_EQ(scan_all("//" + body + "c").size(), 1u);
  EXPECT_EQ(diagnostic_of("x\n//" + body + "c\n"), "pakto: Comment too long at #2\n");
  EXPECT_EQ(diagnostic_of("//" + body + "cc"), "pakto: Comment too long at #1\n");
}

TEST(Comments, ShiftJisTrailByteNeverClosesABraceComment) {
  check_scans({
      {"{\x81}x}", {"LEAD_COMMENT {\x81}x}"}},
      {"{\x81\x81}x}", {"LEAD_COMMENT {\x81\x81}", "WORD x", "SYMBOL }"}},
      {"(*\x81*)", {"LEAD_COMMENT (*\x81*)"}},
      // A real two-byte character whose second byte is "}" (0x83 0x7D).
      {"{ \x83\x7D } x", {"LEAD_COMMENT { \x83\x7D }", "WORD x"}},
      // "\xFC\xFC" is one character, so the next "}" closes.
      {"{\xFC\xFC} x", {"LEAD_COMMENT {\xFC\xFC}", "WORD x"}},
  });
}

// A byte outside the trail range after a lead byte is read as usual: the
// lead byte stood alone.
TEST(Comments, LeadByteBeforeABlankANewlineOrAnotherLeadByte) {
  check_scans({
      {"{\x81 } x", {"LEAD_COMMENT {\x81 }", "WORD x"}},
      {"{\x81\n} x", {"LEAD_COMMENT_OPEN {\x81\n", "COMMENT }", "WORD x"}},
      {"{\x81\x09} x", {"LEAD_COMMENT {\x81\t}", "WORD x"}},
  });
}

// UTF-8 text is UTF-8: a "}" after a character whose last byte is a
// Shift-JIS lead byte closes the comment when the piece before it is
// well-formed UTF-8. In a DOS code page, it is not, and the "}" stays hidden.
TEST(Comments, BraceAfterUtf8TextClosesTheComment) {
  check_scans({
      {"{ Fu\xC3\x9F} x", {"LEAD_COMMENT { Fu\xC3\x9F}", "WORD x"}},
      {"{ caf\xC3\xA9 \xE2\x80\x94} x", {"LEAD_COMMENT { caf\xC3\xA9 \xE2\x80\x94}", "WORD x"}},
      {"{ a\n\xC3\x9F} x", {"LEAD_COMMENT_OPEN { a\n", "COMMENT \xC3\x9F}", "WORD x"}},
      // CP437: u with diaeresis is 0x81.
      {"{ \x81} x }", {"LEAD_COMMENT { \x81} x }"}},
      // Not well-formed: a lone continuation byte, an overlong form, a
      // surrogate, a sequence cut short.
      {"{\x9F} x }", {"LEAD_COMMENT {\x9F} x }"}},
      {"{\xC0\x9F} x }", {"LEAD_COMMENT {\xC0\x9F} x }"}},
      {"{\xED\xA0\x9F} x }", {"LEAD_COMMENT {\xED\xA0\x9F} x }"}},
      {"{\xF0\x9F\x98} x }", {"LEAD_COMMENT {\xF0\x9F\x98} x }"}},
      {"{\xF0\x9F\x98\x80\xE2\x80\x9F} x", {"LEAD_COMMENT {\xF0\x9F\x98\x80\xE2\x80\x9F}", "WORD x"}},
  });
}

TEST(Comments, NulBytesAreCopiedLikeAnyOther) {
  std::string comment("{a\0b}", 5);
  EXPECT_EQ(scan_all(comment + " x"), (tokens{"LEAD_COMMENT " + comment, "WORD x"}));
  std::string literal("'a\0b'", 5);
  EXPECT_EQ(scan_all(literal), (tokens{"STRING " + literal}));
}

TEST(Comments, PieceLimitIs1023BytesWithOpenerAndNewline) {
  std::string body(1021, 'c');
  EXPECT_EQ(scan_all("{" + body + "\n}"),
            (tokens{"LEAD_COMMENT_OPEN {" + body + "\n", "COMMENT }"}));
  EXPECT_EQ(scan_all("(*" + std::string(1019, 'c') + "*)").size(), 1u);
  EXPECT_EQ(diagnostic_of("\n{" + body + "c\n}"),
            "pakto: Comment too long at #2\n");
  EXPECT_EQ(diagnostic_of("{" + body + "c"),
            "pakto: EOF in comment at #1\n");
  // The limit counts each piece: a long comment of short lines is fine.
  std::string many;
  for (int i = 0; i < 100; ++i) many += std::string(100, 'c') + "\n";
  EXPECT_EQ(scan_all("{" + many + "}").size(), 101u);
}

TEST(Comments, EofInsideACommentReportsItsLine) {
  EXPECT_EQ(diagnostic_of("x\n{ abc"),
            "pakto: EOF in comment at #2\n");
  EXPECT_EQ(diagnostic_of("{ abc\n"),
            "pakto: EOF in comment at #2\n");
}

TEST(Strings, PascalDoublesQuotesModulaDoesNot) {
  check_scans({
      {"'it''s'", {"STRING 'it''s'"}},
      {"'' ''''", {"STRING ''", "STRING ''''"}},
      {"'a' 'b'", {"STRING 'a'", "STRING 'b'"}},
      {"\"x\"", {"SYMBOL \"", "WORD x", "SYMBOL \""}},
      {"'it''s'", {"STRING 'it'", "STRING 's'"}, MODULA},
      {"\"it's\" 'say \"hi\"'", {"STRING \"it's\"", "STRING 'say \"hi\"'"},
       MODULA},
      {"'\x81' x", {"STRING '\x81'", "WORD x"}},
      {"'\t\f\xE0\x40'", {"STRING '\t\f\xE0\x40'"}},
  });
}

// A quote is never the second byte of a two-byte character: a literal ends
// at its closing quote, in UTF-8 (sharp s ends in 0x9F, a lead byte), in a
// DOS code page (0x81 is u with diaeresis in CP437) and in Shift-JIS alike.
TEST(Strings, AlwaysEndAtTheirClosingQuote) {
  const std::vector<scan_case> cases = {
      {"'Fu\xC3\x9F' x", {"STRING 'Fu\xC3\x9F'", "WORD x"}},
      {"'\x81' x", {"STRING '\x81'", "WORD x"}},
      {"'\x83\x5C' x", {"STRING '\x83\x5C'", "WORD x"}},
      {"'\x81''s' x", {"STRING '\x81''s'", "WORD x"}},
  };
  check_scans(cases);
  check_scans({
      {"\"Fu\xC3\x9F\" x", {"STRING \"Fu\xC3\x9F\"", "WORD x"}},
      {"'\x81' x", {"STRING '\x81'", "WORD x"}},
      {"\"\x81\" x", {"STRING \"\x81\"", "WORD x"}},
  }, MODULA);
}

TEST(Strings, DiagnosticsInTheirOrder) {
  EXPECT_EQ(diagnostic_of("x\n'abc\n'"),
            "pakto: string across lines at #2\n");
  EXPECT_EQ(diagnostic_of("'\x81\n'"),
            "pakto: string across lines at #1\n");
  EXPECT_EQ(diagnostic_of("'abc"),
            "pakto: EOF in string at #1\n");
  std::string full = "'" + std::string(1021, 's');
  EXPECT_EQ(scan_all(full + "'"), (tokens{"STRING " + full + "'"}));
  EXPECT_EQ(diagnostic_of(full + "s'"),
            "pakto: string too long at #1\n");
  EXPECT_EQ(diagnostic_of(full + "\n"),
            "pakto: string too long at #1\n");
  EXPECT_EQ(diagnostic_of(full),
            "pakto: string too long at #1\n");
  EXPECT_EQ(diagnostic_of(full + "''"),
            "pakto: string too long at #1\n");
}

}  // namespace

namespace {

// Literals of many lines: Free Pascal's backtick strings and Delphi's
// triple-quoted ones, each one token of its bytes, newlines included; a
// fault in one names the line it opened on, and the lines it spans count.
TEST(Strings, LiteralsOfManyLines) {
  check_scans({
      {"s=`a\n b`;", {"WORD s", "SYMBOL =", "STRING `a\n b`", "DELIMITER ;"}},
      {"`it's` `{c}` ``", {"STRING `it's`", "STRING `{c}`", "STRING ``"}},
      {"`a``b`", {"STRING `a`", "STRING `b`"}},
      {"s:='''\n  it's\n\t ''';", {"WORD s", "SYMBOL :=", "STRING '''\n  it's\n\t '''",
                                  "DELIMITER ;"}},
      {"'''  \t\nx ''' y\n  ''''x'", {"STRING '''  \t\nx ''' y\n  '''", "STRING 'x'"}},
      {"'''' '''x'", {"STRING ''''", "STRING '''x'"}},
      {"`\x83`` x", {"STRING `\x83``", "WORD x"}},        // a Shift-JIS trail byte
      {"`\xC3\x83` x", {"STRING `\xC3\x83`", "WORD x"}},  // UTF-8 before the backtick
      {"`a\nb` x", {"SYMBOL `", "WORD a", "WORD b", "SYMBOL `", "WORD x"}, MODULA},
      {"end. `a\nb", {"WORD end", "FINAL_DOT .", "SYMBOL `", "WORD a", "WORD b"}},
      {"end. `a` '''\nb'''", {"WORD end", "FINAL_DOT .", "SYMBOL `", "WORD a", "SYMBOL `",
                              "SYMBOL '", "STRING ''", "WORD b", "SYMBOL '", "STRING ''"}},
      {"end. '''\nb", {"WORD end", "FINAL_DOT .", "SYMBOL '", "STRING ''", "WORD b"}},
  });
  EXPECT_EQ(diagnostic_of("x\n`a\n\nb"), "pakto: EOF in string at #2\n");
  EXPECT_EQ(diagnostic_of("x\n'''\na\n''\n"), "pakto: EOF in string at #2\n");
  EXPECT_EQ(diagnostic_of("`a\nb`\n\n'x"), "pakto: EOF in string at #4\n");
  EXPECT_EQ(diagnostic_of("'''\na\n'''\n'x\n"), "pakto: string across lines at #4\n");
  const std::string full = "`" + std::string(500, '\n') + std::string(521, 's');
  EXPECT_EQ(scan_all(full + "`"), (tokens{"STRING " + full + "`"}));
  EXPECT_EQ(diagnostic_of(full + "s`"), "pakto: string too long at #1\n");
  const std::string triple = "'''\n" + std::string(1015, 's') + "\n";
  EXPECT_EQ(scan_all(triple + "'''"), (tokens{"STRING " + triple + "'''"}));
  EXPECT_EQ(diagnostic_of(triple + " '''"), "pakto: string too long at #1\n");
}

// A piece read by the comments' reader, from a copy of the text with the
// zeros behind it that a window has; offsets are from the text's start.
struct piece_case {
  std::string text;
  pakto::comment_kind kind;
  bool nested;
  int from;       // where the reading begins (behind the opener, or 0)
  int depth_in;   // the level the piece begins at, where comments nest
  pakto::reader_stop why;
  int at;
  int depth_out;  // where comments nest
  bool in_doubt;
  int plain_at;   // where the reading of plain bytes leaves the rest; -1: as above
};

struct piece_read {
  pakto::reader_end end;
  int depth;
  bool in_doubt;
};

template <bool plain_only>
piece_read read_piece(const std::vector<unsigned char>& window, const piece_case& c) {
  const pakto::byte_ptr text = window.data();
  piece_read r{{nullptr, pakto::reader_stop::other}, c.depth_in, false};
  r.end = pakto::read_comment_piece<plain_only>(c.kind, c.nested, text, text + c.from,
                                                text + c.text.size(),
                                                text + pakto::MAX_TOKEN_LEN, r.depth, r.in_doubt);
  return r;
}

TEST(CommentReader, EachFormClosesByItsOwnRule) {
  using pakto::reader_stop;
  constexpr auto BRACE = pakto::BRACE_COMMENT;
  constexpr auto PAREN = pakto::PAREN_COMMENT;
  const std::string line(1100, 'a');
  const std::vector<piece_case> cases = {
      // A brace comment closes at its first "}"; "{" and the paren forms are text.
      {"{ab}c", BRACE, false, 1, 1, reader_stop::closer, 4, 1, false, -1},
      {"{ { } }", BRACE, false, 1, 1, reader_stop::closer, 5, 1, false, -1},
      {"{ (* *) }x", BRACE, false, 1, 1, reader_stop::closer, 9, 1, false, -1},
      {"{ab\nc}", BRACE, false, 1, 1, reader_stop::newline, 3, 1, false, -1},
      {"{ab", BRACE, false, 1, 1, reader_stop::input_end, 3, 1, false, 3},
      // A Shift-JIS trail byte "}" closes nothing, unless UTF-8 stands before it.
      {"{a\x81}b}", BRACE, false, 1, 1, reader_stop::closer, 6, 1, true, 2},
      {"{\xC2\x81}x", BRACE, false, 1, 1, reader_stop::closer, 4, 1, false, 1},
      {"{\x81\nb}", BRACE, false, 1, 1, reader_stop::newline, 2, 1, false, 1},
      {"{\xC3\xA9}", BRACE, false, 1, 1, reader_stop::closer, 4, 1, false, 1},
      // A NUL of the text's own is a byte like any other.
      {std::string("{a\0b}", 5), BRACE, false, 1, 1, reader_stop::closer, 5, 1, false, 2},
      // Nested: each "{" one level deeper.
      {"{a{b}c}d", BRACE, true, 1, 1, reader_stop::closer, 7, 0, false, 2},
      {"a}b}", BRACE, true, 0, 2, reader_stop::closer, 4, 0, false, -1},
      {"a}b\n", BRACE, true, 0, 2, reader_stop::newline, 3, 1, false, -1},
      {"{\x81{}}", BRACE, true, 1, 1, reader_stop::closer, 4, 0, true, 1},  // "{" a trail byte
      // A paren comment's "*" stands in the piece and is no opener's.
      {"(**)", PAREN, false, 2, 1, reader_stop::closer, 4, 1, false, -1},
      {"(*)x*)", PAREN, false, 2, 1, reader_stop::closer, 6, 1, false, -1},
      {")b*)", PAREN, false, 0, 1, reader_stop::closer, 4, 1, false, -1},
      {"(* } { *)", PAREN, false, 2, 1, reader_stop::closer, 9, 1, false, -1},
      {"(* (*) *)", PAREN, false, 2, 1, reader_stop::closer, 6, 1, false, -1},
      {"(*\x81*)", PAREN, false, 2, 1, reader_stop::closer, 5, 1, false, -1},
      {std::string("(*\0*)", 5), PAREN, false, 2, 1, reader_stop::closer, 5, 1, false, 2},
      {"(* a *\n", PAREN, false, 2, 1, reader_stop::newline, 6, 1, false, -1},
      // Nested: "(*)" closes nothing at any level.
      {"(* (*) *)", PAREN, true, 2, 1, reader_stop::input_end, 9, 1, false, 3},
      {"(* (* *) *)x", PAREN, true, 2, 1, reader_stop::closer, 11, 0, false, 3},
      {"(* ( *) x", PAREN, true, 2, 1, reader_stop::closer, 7, 0, false, -1},
      {"*) *)", PAREN, true, 0, 2, reader_stop::closer, 5, 0, false, -1},
      // A piece holds at most MAX_TOKEN_LEN bytes.
      {"{" + line, BRACE, false, 1, 1, reader_stop::limit, 1023, 1, false, -1},
      {"{" + line.substr(0, 1021) + "}", BRACE, false, 1, 1, reader_stop::closer, 1023, 1,
       false, -1},
      {"{" + line.substr(0, 1022) + "}", BRACE, false, 1, 1, reader_stop::limit, 1023, 1, false,
       -1},
      {"(*" + line, PAREN, true, 2, 1, reader_stop::limit, 1023, 1, false, -1},
  };
  for (const piece_case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::vector<unsigned char> window(c.text.begin(), c.text.end());
    window.resize(c.text.size() + 2048, 0);
    const piece_read full = read_piece<false>(window, c);
    EXPECT_EQ(full.end.why, c.why);
    EXPECT_EQ(full.end.at - window.data(), c.at);
    if (c.nested) {
      EXPECT_EQ(full.depth, c.depth_out);
    }
    EXPECT_EQ(full.in_doubt, c.in_doubt);
    // The reading of plain bytes is the same reader stopping early.
    const piece_read plain = read_piece<true>(window, c);
    EXPECT_FALSE(plain.in_doubt);
    if (c.plain_at < 0) {
      EXPECT_EQ(plain.end.why, full.end.why);
      EXPECT_EQ(plain.end.at, full.end.at);
      EXPECT_EQ(plain.depth, full.depth);
    } else {
      EXPECT_EQ(plain.end.why, reader_stop::other);
      EXPECT_EQ(plain.end.at - window.data(), c.plain_at);
      EXPECT_EQ(plain.depth, c.depth_in);
    }
  }
}

TEST(CommentReader, LineCommentRunsToItsNewline) {
  using pakto::reader_stop;
  struct line_case {
    std::string text;
    reader_stop why;
    int at;
    int plain_at;  // where the reading of plain bytes leaves the rest; -1: as above
  };
  const std::vector<line_case> cases = {
      {"//ab\ncd", reader_stop::newline, 4, -1},
      {"//a}*)\n", reader_stop::newline, 6, -1},
      {std::string("//a\0b\n", 6), reader_stop::newline, 5, 3},
      {"//ab", reader_stop::input_end, 4, 4},
      {"//" + std::string(1100, 'x'), reader_stop::limit, 1023, -1},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::vector<unsigned char> window(c.text.begin(), c.text.end());
    window.resize(c.text.size() + 2048, 0);
    const pakto::byte_ptr text = window.data();
    const pakto::byte_ptr limit = text + pakto::MAX_TOKEN_LEN;
    const pakto::reader_end full =
        pakto::read_to_line_end(text + 2, text + c.text.size(), limit);
    EXPECT_EQ(full.why, c.why);
    EXPECT_EQ(full.at - text, c.at);
    const pakto::reader_end plain = pakto::read_to_line_end<true>(text + 2, nullptr, limit);
    EXPECT_EQ(plain.why, c.plain_at < 0 ? c.why : reader_stop::other);
    EXPECT_EQ(plain.at - text, c.plain_at < 0 ? c.at : c.plain_at);
    const pakto::byte_ptr end = pakto::plain_line_comment_end(text);
    EXPECT_EQ(end, c.plain_at < 0 && c.why == reader_stop::newline ? text + c.at + 1 : nullptr);
  }
}

}  // namespace
