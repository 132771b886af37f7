// The tests' own token reader against tokens written out by hand from the
// rules of README.md and pakto.1, one table per kind of rule.
#include "reference_reader.h"
#include "strip_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using reference::kind;

// The library's name_of gives "COMMENT" for every comment piece, so a table built on it could not
// tell an open piece from a closed one, or a leading one from one behind code. The names here keep
// those apart, and likewise an assembler line that took its newline from one that did not. The
// other kinds go through to name_of.
const char* full_name(kind k) {
  switch (k) {
    case kind::comment: return "COMMENT";
    case kind::comment_open: return "COMMENT_OPEN";
    case kind::lead_comment: return "LEAD_COMMENT";
    case kind::lead_comment_open: return "LEAD_COMMENT_OPEN";
    case kind::asm_line: return "ASM";
    case kind::asm_open: return "ASM_OPEN";
    default: return reference::name_of(k);
  }
}

// "KIND text" for each token, and "FAULT message at #line" at the end when
// the text is malformed.
std::vector<std::string> read(const std::string& source, reference::options opts = {},
                              bool read_fails = false) {
  // The source goes through as_read first, so rows may hold carriage returns and a Ctrl-Z. Token
  // offsets therefore count bytes of the converted text, not of the row's source.
  reference::reading r = reference::read_tokens(reference::as_read(source), opts, read_fails);
  std::vector<std::string> shown;
  for (const reference::token& t : r.tokens) {
    // Less or equal, not equal, because an assembler line is squeezed: "x  y" covers four bytes
    // and its text has three. This has to be an EXPECT, since gtest's ASSERT macros return without
    // a value and this function returns a vector.
    EXPECT_EQ(t.text.size() <= t.end - t.start, true) << t.text;
    shown.push_back(std::string(full_name(t.what)) + " " + t.text);
  }
  // Reading stops at the malformed token, so its fault is the last entry. A row's expected list
  // thus fixes both the tokens delivered before the fault and its message and line.
  if (r.malformed != reference::fault::none)
    shown.push_back("FAULT " + reference::message_of(r) + " at #" + std::to_string(r.line));
  return shown;
}

// One row of a table. Rows are filled by position, so the order of the fields matters: a bare
// fourth value is modula, "false, B" sets blank_lines, and "false, false, true" sets nested. The
// source and tokens are std::string so that a row can carry a NUL byte by giving a length.
struct source_case {
  const char* name;
  std::string source;
  std::vector<std::string> tokens;
  bool modula = false;
  bool blank_lines = false;
  bool nested = false;
};

void check_table(const std::vector<source_case>& table) {
  // The three flags go into reference::options by position, in the order it declares them. All are
  // bool, so a change of order in either struct would compile and quietly run rows under the wrong
  // option. EXPECT lets the remaining rows run after a mismatch, and the row's name says which one
  // failed.
  for (const source_case& c : table)
    EXPECT_EQ(read(c.source, {c.modula, c.blank_lines, c.nested}), c.tokens) << c.name;
}

// Names the fourth value of a row, which would otherwise be a bare true.
constexpr bool MODULA = true;

TEST(ReferenceReader, SymbolsOfOneAndTwoCharacters) {
  // The longest symbol wins at each position: "...." is "..." and ".", and "@@@" is "@@" and "@".
  // Modula-2 has no "...", so there the same three points are ".." and ".". In the NUL row the
  // length 8 is the seven bytes of "SYMBOL " and the NUL, which a plain literal would lose. The
  // string holding \x9F is split before the "e" because a hex escape takes every hex digit behind
  // it.
  check_table({
      {"assignment", "x:=y", {"WORD x", "SYMBOL :=", "WORD y"}},
      {"apart", ": =", {"SYMBOL :", "SYMBOL ="}},
      {"comparisons", "<= >= <> =<", {"SYMBOL <=", "SYMBOL >=", "SYMBOL <>", "SYMBOL =", "SYMBOL <"}},
      {"range and variadic marker", "... .. .... ..", {"SYMBOL ...", "SYMBOL ..", "SYMBOL ...",
                                                        "SYMBOL .", "SYMBOL .."}},
      {"address of a procedure variable", "@@f @ @g @@@", {"SYMBOL @@", "WORD f", "SYMBOL @",
                                                           "SYMBOL @", "WORD g", "SYMBOL @@",
                                                           "SYMBOL @"}},
      {"dialect pairs", "+= -= *= /= ** >< << >>",
       {"SYMBOL +=", "SYMBOL -=", "SYMBOL *=", "SYMBOL /=", "SYMBOL **", "SYMBOL ><",
        "SYMBOL <<", "SYMBOL >>"}},
      {"brackets", "(.1.)", {"SYMBOL (.", "NUMBER 1", "SYMBOL .)"}},
      {"three stars", "***", {"SYMBOL **", "SYMBOL *"}},
      {"delimiters and parens", "(a;b,c)",
       {"LPAREN (", "WORD a", "DELIMITER ;", "WORD b", "DELIMITER ,", "WORD c", "RPAREN )"}},
      {"others alone", "@^=}[]\"", {"SYMBOL @", "SYMBOL ^", "SYMBOL =", "SYMBOL }", "SYMBOL [",
                                     "SYMBOL ]", "SYMBOL \""}},
      {"high bytes are bytes of words, NUL a symbol", std::string("\x83\xC0\0", 3),
       {"WORD \x83\xC0", std::string("SYMBOL \0", 8)}},
      {"UTF-8 identifiers", "var \xC3\x84rger: Gr\xC3\xB6\xC3\x9F""e",
       {"WORD var", "WORD \xC3\x84rger", "SYMBOL :", "WORD Gr\xC3\xB6\xC3\x9F""e"}},
      {"modula: high bytes are symbols", "a\xC3\x84", {"WORD a", "SYMBOL \xC3", "SYMBOL \x84"},
       MODULA},
      {"modula: no dialect symbols", "... @@", {"SYMBOL ..", "SYMBOL .", "SYMBOL @", "SYMBOL @"},
       MODULA},
      {"modula: not-equal is two", "<> <= >= := ..",
       {"SYMBOL <", "SYMBOL >", "SYMBOL <=", "SYMBOL >=", "SYMBOL :=", "SYMBOL .."}, MODULA},
      {"modula: pragma brackets", "<*a*> += **",
       {"SYMBOL <*", "WORD a", "SYMBOL *>", "SYMBOL +", "SYMBOL =", "SYMBOL *", "SYMBOL *"},
       MODULA},
      {"modula: no pascal literals", "$FF #13 &x %1",
       {"SYMBOL $", "WORD FF", "SYMBOL #", "NUMBER 13", "SYMBOL &", "WORD x", "SYMBOL %",
        "NUMBER 1"},
       MODULA},
      {"pascal: pragma brackets are two", "<*", {"SYMBOL <", "SYMBOL *"}},
  });
}

TEST(ReferenceReader, WordsAndPrefixedLiterals) {
  // What follows a prefix decides whether it begins a literal. "$" is a number even with no
  // digits, and so is "#" with "$", "&" or "%" behind it, while "#A" and "% 1" leave the prefix a
  // symbol. "%1234" shows that the digits behind "%" are not held to 0 and 1. A character code has
  // no fraction: "#1.5" is "#1", "." and "5".
  check_table({
      {"words", "Begin a_1 _a __", {"WORD Begin", "WORD a_1", "WORD _a", "WORD __"}},
      {"ampersand", "&begin &17 &_x & x",
       {"WORD &begin", "WORD &17", "WORD &_x", "SYMBOL &", "WORD x"}},
      {"percent", "%1010 %1234 % 1 %a", {"NUMBER %1010", "NUMBER %1234", "SYMBOL %", "NUMBER 1",
                                        "SYMBOL %", "WORD a"}},
      {"dollar", "$FF; $G $", {"NUMBER $FF", "DELIMITER ;", "NUMBER $", "WORD G", "NUMBER $"}},
      {"char codes", "#13;#$0D#$;#A #1.5",
       {"NUMBER #13", "DELIMITER ;", "NUMBER #$0D", "NUMBER #$", "DELIMITER ;", "SYMBOL #",
        "WORD A", "NUMBER #1", "SYMBOL .", "NUMBER 5"}},
      {"octal and binary codes", "#&101#%1000001 #& #%a", {"NUMBER #&101", "NUMBER #%1000001",
                                                         "NUMBER #&", "NUMBER #%", "WORD a"}},
      {"a string of codes", "'ab'#13#10^M",
       {"STRING 'ab'", "NUMBER #13", "NUMBER #10", "SYMBOL ^", "WORD M"}},
  });
}

TEST(ReferenceReader, Numbers) {
  // In Pascal a point joins the number when a digit follows, so "1..5" stays a range and "1.)"
  // leaves ".)" whole. An "e" is taken with or without digits behind it: "12east" is "12e" and
  // "ast". Modula-2 takes a bare point ("1.") unless a second one follows. There hex letters need
  // a closing H, B and C count as suffixes when last ("1EB" passes, "1B5" faults), and a sign is
  // taken even behind exponent digits, so "1E5+3" is one number.
  check_table({
      {"reals", "3.14e-2; 1.5e+10)", {"NUMBER 3.14e-2", "DELIMITER ;", "NUMBER 1.5e+10", "RPAREN )"}},
      {"range and field", "1..5 1.5.3",
       {"NUMBER 1", "SYMBOL ..", "NUMBER 5", "NUMBER 1.5", "SYMBOL .", "NUMBER 3"}},
      {"letters behind", "12abc 12east 1e", {"NUMBER 12", "WORD abc", "NUMBER 12e", "WORD ast",
                                            "NUMBER 1e"}},
      {"a point no digit follows", "1.) 1.e5", {"NUMBER 1", "SYMBOL .)", "NUMBER 1", "SYMBOL .",
                                               "WORD e5"}},
      {"exponent sign without digits", "1e+x", {"NUMBER 1e+", "WORD x"}},
      {"modula: suffixes", "0FFH; 0ffh 17B 101C 1EB",
       {"NUMBER 0FFH", "DELIMITER ;", "NUMBER 0ffh", "NUMBER 17B", "NUMBER 101C", "NUMBER 1EB"},
       MODULA},
      {"modula: exponents", "1E5; 1E+5 1E5+3 2E-x",
       {"NUMBER 1E5", "DELIMITER ;", "NUMBER 1E+5", "NUMBER 1E5+3", "NUMBER 2E-", "WORD x"},
       MODULA},
      {"modula: reals", "1.5E3 1..5 12x 1.5H 1. 1.E5",
       {"NUMBER 1.5E3", "NUMBER 1", "SYMBOL ..", "NUMBER 5", "NUMBER 12", "WORD x", "NUMBER 1.5",
        "WORD H", "NUMBER 1.", "NUMBER 1.E5"},
       MODULA},
      {"modula: hex letters without H", "x 12AB;", {"WORD x",
        "FAULT Invalid numeric format /12AB/ ('H' expected) at #1"}, MODULA},
      {"modula: a letter that is no suffix", "\n0F", {"FAULT Invalid numeric format /0F/ ('H' expected) at #2"},
       MODULA},
      {"modula: a suffix letter not last", "1B5", {"FAULT Invalid numeric format /1B5/ ('H' expected) at #1"},
       MODULA},
  });
}

TEST(ReferenceReader, StringLiterals) {
  // A token keeps its source bytes, so a doubled quote stays doubled in the text. Without
  // doubling, Modula-2 reads 'it''s' as two strings side by side. A byte such as \x81 does not
  // hide the quote behind it, unlike the "}" of a brace comment. A string broken by a line end is
  // reported at the line it began on.
  check_table({
      {"doubled quotes", "'it''s' '' ''''", {"STRING 'it''s'", "STRING ''", "STRING ''''"}},
      {"side by side", "'a' 'b'", {"STRING 'a'", "STRING 'b'"}},
      {"a lead byte before the quote", "'\x81' x", {"STRING '\x81'", "WORD x"}},
      {"double quote in pascal", "\"a\"", {"SYMBOL \"", "WORD a", "SYMBOL \""}},
      {"modula: no doubling", "'it''s'", {"STRING 'it'", "STRING 's'"}, MODULA},
      {"modula: both quotes", "\"it's\" 'say \"hi\"'", {"STRING \"it's\"", "STRING 'say \"hi\"'"},
       MODULA},
      {"across lines", "x\n'abc\n'", {"WORD x", "FAULT string across lines at #2"}},
      {"at the end", "'abc", {"FAULT EOF in string at #1"}},
  });
}

// Literals of many lines: a backtick to the next, and Delphi's three
// apostrophes at a line's end to the line that begins with three; each
// one token, its lines counted once it closes.
TEST(ReferenceReader, LiteralsOfManyLines) {
  // Because lines are counted at the closer, a literal that never closes is reported at its
  // opening line: "x\ns := `a\nb" faults at #2, not #3. After one that did close, the count has
  // caught up, hence #3 in the first row. Blanks may stand behind the opening three quotes, but
  // code there makes it an ordinary string: ''' x' is an opening quote, a doubled quote, " x" and
  // the closer.
  check_table({
      {"backtick", "s := `a\n  b`;\n'x\n", {"WORD s", "SYMBOL :=", "STRING `a\n  b`",
                                            "DELIMITER ;", "FAULT string across lines at #3"}},
      {"backtick without its closer", "x\ns := `a\nb", {"WORD x", "WORD s", "SYMBOL :=",
                                                     "FAULT EOF in string at #2"}},
      {"backtick after a lead byte", "`\x81` x` y", {"STRING `\x81` x`", "WORD y"}},
      {"backtick after a lead byte in UTF-8", "`\xC3\x81` x", {"STRING `\xC3\x81`", "WORD x"}},
      {"triple-quoted", "s := '''  \n  a'b\n  ''';", {"WORD s", "SYMBOL :=",
                                                   "STRING '''  \n  a'b\n  '''", "DELIMITER ;"}},
      {"triple-quoted, code behind the quotes", "s := ''' x'", {"WORD s", "SYMBOL :=",
                                                                 "STRING ''' x'"}},
      {"triple-quoted without its closer", "x\n'''\na\n", {"WORD x",
                                                       "FAULT EOF in string at #2"}},
      {"modula: a backtick is a symbol", "`a`", {"SYMBOL `", "WORD a", "SYMBOL `"}, MODULA},
  });
}

// Free Pascal's own modes nest comments, each kind counting its own
// opener; another mode reads them flat again.
TEST(ReferenceReader, NestedCommentsInFreePascalsModes) {
  // A mode directive may be written with either kind of comment and in any case, and it governs
  // the comments behind it. Flat, "(* a (* b *) c *)" ends at the first "*)", which leaves "c",
  // "*" and ")" as code. In a nested "{ a (* b }" the "(*" adds no level, so one "}" closes it.
  check_table({
      {"flat", "(* a (* b *) c *)", {"LEAD_COMMENT (* a (* b *)", "WORD c", "SYMBOL *", "RPAREN )"}},
      {"after {$mode objfpc}", "{$MODE ObjFPC} (* a (* b *) c *) { x { y } z } x",
       {"LEAD_COMMENT {$MODE ObjFPC}", "COMMENT (* a (* b *) c *)", "COMMENT { x { y } z }",
        "WORD x"}},
      {"each kind its own", "{$mode fpc} { a (* b } x", {"LEAD_COMMENT {$mode fpc}",
                                                          "COMMENT { a (* b }", "WORD x"}},
      {"another mode reads flat", "(*$mode fpc*) {$mode tp} { a { b } c",
       {"LEAD_COMMENT (*$mode fpc*)", "COMMENT {$mode tp}", "COMMENT { a { b }", "WORD c"}},
      {"no name, and modeswitch, change nothing", "{$mode} {$modeswitch objfpc} { a { b } c",
       {"LEAD_COMMENT {$mode}", "COMMENT {$modeswitch objfpc}", "COMMENT { a { b }", "WORD c"}},
      {"--nested from the start", "{ a { b } c } x", {"LEAD_COMMENT { a { b } c }", "WORD x"},
       false, false, true},
  });
}

TEST(ReferenceReader, Comments) {
  // An opener's star is not also a closer's: in Modula-2 "(* (*) *) *)" goes to depth 1, then 2,
  // passes the ")" as text, and comes back to 1 and 0. The depth lasts across pieces, but a "*"
  // and a ")" on two lines do not make a closer. At the input's end a piece that had its newline
  // is delivered before the fault, as in "{ abc\n" (fault at #2). A piece without one gives the
  // fault alone.
  check_table({
      {"brace after code, two lines", "x {a\n b} y",
       {"WORD x", "COMMENT_OPEN {a\n", "COMMENT  b}", "WORD y"}},
      {"brace leading its line", "{a\n b}\n(*c*)", {"LEAD_COMMENT_OPEN {a\n", "COMMENT  b}",
                                                    "LEAD_COMMENT (*c*)"}},
      {"an empty line inside", "x{a\n\nb}", {"WORD x", "COMMENT_OPEN {a\n", "COMMENT_OPEN \n",
                                             "COMMENT b}"}},
      {"paren closers", "(**) (*) x *)", {"LEAD_COMMENT (**)", "COMMENT (*) x *)"}},
      {"no closer across the line end", "(* a *\n) b *)", {"LEAD_COMMENT_OPEN (* a *\n",
                                                          "COMMENT ) b *)"}},
      {"one kind ignores the other's closer", "{ (* } (* { *) { { } }",
       {"LEAD_COMMENT { (* }", "COMMENT (* { *)", "COMMENT { { }", "SYMBOL }"}},
      {"line comments", "a // one\n// two\nb //", {"WORD a", "COMMENT // one\n",
                                                  "LEAD_COMMENT // two\n", "WORD b", "COMMENT //"}},
      {"not a line comment", "a / / b", {"WORD a", "SYMBOL /", "SYMBOL /", "WORD b"}},
      {"modula: nesting", "(* a (* b *) c *) x", {"LEAD_COMMENT (* a (* b *) c *)", "WORD x"},
       MODULA},
      {"modula: nesting across lines", "(* (*\n*) *)*)", {"LEAD_COMMENT_OPEN (* (*\n",
                                                          "COMMENT *) *)", "SYMBOL *", "RPAREN )"},
       MODULA},
      {"modula: an opener's star closes nothing", "(* (*) *) *)", {"LEAD_COMMENT (* (*) *) *)"},
       MODULA},
      {"modula: no brace comments or line comments", "{a} //", {"SYMBOL {", "WORD a", "SYMBOL }",
                                                              "SYMBOL /", "SYMBOL /"},
       MODULA},
      {"pascal: paren comments do not nest", "(* (* *) *)", {"LEAD_COMMENT (* (* *)", "SYMBOL *",
                                                           "RPAREN )"}},
      {"open at the end", "{ abc\n", {"LEAD_COMMENT_OPEN { abc\n", "FAULT EOF in comment at #2"}},
      {"open at the end of its line", "x { abc", {"WORD x", "FAULT EOF in comment at #1"}},
  });
}

// A brace comment knows two-byte Shift-JIS characters: a "}" right after a
// lead byte is their second byte, unless the comment's line before it is
// well-formed UTF-8.
TEST(ReferenceReader, BraceCommentsInShiftJisAndUtf8) {
  // Pairs are formed from the left. In "{\x81\x81} x}" the two bytes pair with each other and the
  // first "}" closes, whereas in "{\x81} x}" it is a second byte and the comment runs on. A code
  // page letter before the "}" has the same effect, so the code up to the next "}" becomes
  // comment. \xC3\x9F is well-formed UTF-8, so there the "}" closes although \x9F alone would be a
  // lead byte.
  check_table({
      {"shift-jis pair", "{\x81} x} y", {"LEAD_COMMENT {\x81} x}", "WORD y"}},
      {"a code page letter", "{ Men\x81} a := 2; { b }", {"LEAD_COMMENT { Men\x81} a := 2; { b }"}},
      {"utf-8 closes", "{ Fu\xC3\x9F} x", {"LEAD_COMMENT { Fu\xC3\x9F}", "WORD x"}},
      {"a lead byte with no trail behind", "{\x81\x0A}", {"LEAD_COMMENT_OPEN {\x81\n", "COMMENT }"}},
      {"pairing from the start", "{\x81\x81} x} y", {"LEAD_COMMENT {\x81\x81}", "WORD x",
                                                     "SYMBOL }", "WORD y"}},
      {"the pairing starts again on each line", "{\x81\n} x", {"LEAD_COMMENT_OPEN {\x81\n",
                                                               "COMMENT }", "WORD x"}},
      {"paren comments know none of it", "(*\x81*) x", {"LEAD_COMMENT (*\x81*)", "WORD x"}},
  });
}

TEST(ReferenceReader, BlankLinesAndTextMode) {
  const bool B = true;
  // A run of n blank lines gives n / 2 tokens, rounded up: in the halving row two blank lines give
  // one and three give two. The newline that ends a line of code is not a blank line. A line
  // comment takes its own newline, so the next one already counts. A carriage return separates
  // tokens as a newline does, so ":" and "=" around one stay two symbols. A byte order mark past
  // the start is a word of high bytes.
  check_table({
      {"kept under -b", "a\n\nb", {"WORD a", "BLANK_LINE \n", "WORD b"}, false, B},
      {"not without -b", "a\n\nb", {"WORD a", "WORD b"}},
      {"halved, rounding up", "a\n\n\nb\n\n\n\nc",
       {"WORD a", "BLANK_LINE \n", "WORD b", "BLANK_LINE \n", "BLANK_LINE \n", "WORD c"}, false, B},
      {"at the start", "\nx", {"BLANK_LINE \n", "WORD x"}, false, B},
      {"white-only lines are blank", "a\n \t\nb", {"WORD a", "BLANK_LINE \n", "WORD b"}, false, B},
      {"after a line comment", "// c\n\nx", {"LEAD_COMMENT // c\n", "BLANK_LINE \n", "WORD x"},
       false, B},
      {"none inside comments", "{a\n\nb}", {"LEAD_COMMENT_OPEN {a\n", "COMMENT_OPEN \n",
                                            "COMMENT b}"}, false, B},
      {"carriage returns", "a\r\n:\r=\rb", {"WORD a", "SYMBOL :", "SYMBOL =", "WORD b"}},
      {"a lone carriage return is a line end", "x\r\r'a", {"WORD x", "FAULT EOF in string at #3"}},
      {"ctrl-z ends the text", "a \x1A 'b", {"WORD a"}},
      {"byte order mark", "\xEF\xBB\xBFx \xEF\xBB\xBF", {"WORD x", "WORD \xEF\xBB\xBF"}},
  });
}

TEST(ReferenceReader, AssemblerBlocks) {
  // Squeezing drops blanks at a line's ends and makes one of each inner run, but leaves strings
  // and comments as they are: 'a  b' keeps both blanks, and a comment that goes on keeps those at
  // the line break. The block ends at "end" as a word of its own, not in "@@end", "xend", a string
  // or a comment. The rest of the "asm" line gives no token when it is empty. If a comment is
  // still open at the end, its fault is reported rather than the block's.
  check_table({
      {"lines squeezed", "asm\n  mov   ax, 1\n  int   21h\nend;",
       {"WORD asm", "ASM_OPEN mov ax, 1\n", "ASM_OPEN int 21h\n", "WORD end", "DELIMITER ;"}},
      {"on one line", "ASM nop; @@1: db 'a  b',0 END", {"WORD ASM", "ASM nop; @@1: db 'a  b',0",
                                                     "WORD END"}},
      {"a label is no end", "asm @@end: jmp @end\nend", {"WORD asm", "ASM_OPEN @@end: jmp @end\n",
                                                        "WORD end"}},
      {"end inside a word or comment", "asm xend {end} 'end' // end\nend.",
       {"WORD asm", "ASM_OPEN xend {end} 'end' // end\n", "WORD end", "FINAL_DOT ."}},
      {"a comment across lines", "asm { a  \n   b } c  end",
       {"WORD asm", "ASM_OPEN { a  \n", "ASM    b } c", "WORD end"}},
      {"blank lines under -b", "asm\n a\n\n\n b\nend", {"WORD asm", "ASM_OPEN a\n", "BLANK_LINE \n",
                                                       "ASM_OPEN b\n", "WORD end"}, false, true},
      {"open at the end", "asm\n mov\n", {"WORD asm", "ASM_OPEN mov\n", "FAULT EOF in asm block at #3"}},
      {"a comment open at the end", "asm {\n", {"WORD asm", "ASM_OPEN {\n",
                                               "FAULT EOF in comment at #2"}},
      {"modula has none", "asm x end", {"WORD asm", "WORD x", "WORD end"}, MODULA},
  });
}

TEST(ReferenceReader, NotesAfterTheFinalEnd) {
  // The "." counts as final when nothing but comments and line ends lie between it and "end";
  // "end;." and "end.." do not qualify. Behind it, what would be a fault for want of a closer
  // becomes tokens: a lone quote is a symbol, and an open comment or assembler line ends with the
  // input. In the last row ''' finds no closer on its line, so the first quote is a symbol and the
  // other two are an empty string.
  check_table({
      {"the final point", "end.", {"WORD end", "FINAL_DOT ."}},
      {"comments between", "End {a} (*b*)\n// c\n.x", {"WORD End", "COMMENT {a}", "COMMENT (*b*)",
                                                       "LEAD_COMMENT // c\n", "FINAL_DOT .",
                                                       "WORD x"}},
      {"only after end", "x. end;.", {"WORD x", "SYMBOL .", "WORD end", "DELIMITER ;", "SYMBOL ."}},
      {"end of a range", "end..", {"WORD end", "SYMBOL .."}},
      {"a quote that does not close", "end. it's\n'ok'", {"WORD end", "FINAL_DOT .", "WORD it",
                                                         "SYMBOL '", "WORD s", "STRING 'ok'"}},
      {"a comment open at the end", "end. { a\nb", {"WORD end", "FINAL_DOT .",
                                                   "COMMENT_OPEN { a\n", "COMMENT b"}},
      {"an assembler block open at the end", "end. asm x", {"WORD end", "FINAL_DOT .", "WORD asm",
                                                           "ASM x"}},
      {"modula has no notes", "END.", {"WORD END", "SYMBOL ."}, MODULA},
      {"no literal of many lines", "end. `a\nb` '''\nc", {"WORD end", "FINAL_DOT .", "SYMBOL `",
                                                       "WORD a", "WORD b", "SYMBOL `",
                                                       "SYMBOL '", "STRING ''", "WORD c"}},
  });
}

// Whether a piece was read nested decides what -s keeps of it; so also for
// a comment the end of the notes cuts short (found by the fuzz run: the
// flag was left unset there, and the check expected such a comment kept).
TEST(ReferenceReader, APieceTheNotesCutShortSaysHowItWasRead) {
  // The two rounds differ by the mode directive, which stands in the notes itself, so this also
  // shows that a directive behind the final point still switches nesting. The input ends inside
  // "(*(*", which makes that comment the last token.
  for (const bool nested : {false, true}) {
    const reference::reading r = reference::read_tokens(
        reference::as_read(std::string("end.") + (nested ? "{$mode fpc}" : "") + "(*(*"), {});
    // An ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(r.tokens.empty());
    const reference::token& last = r.tokens.back();
    EXPECT_TRUE(last.cut_by_input_end);
    EXPECT_EQ(last.read_nested, nested);
  }
}

TEST(ReferenceReader, LongestTokens) {
  const std::string a1023(1023, 'a'), d1022(1022, '1'), h1022(1022, 'F');
  // Tokens may have 1023 bytes, with quotes, prefixes and a comment line's newline counted: a
  // string has room for 1021 characters, and "#1" with 1022 more digits is one byte over. An
  // assembler line is the exception, its 1023 bytes not including the newline. Most rows pair the
  // longest token that passes with one a byte longer. The message follows the kind of token: "#$"
  // faults as a hex number, and a long identifier as a string.
  check_table({
      {"identifier", a1023 + " " + a1023 + "a", {"WORD " + a1023, "FAULT string too long at #1"}},
      {"number", "1" + d1022 + " " + d1022 + "11", {"NUMBER 1" + d1022, "FAULT number too long at #1"}},
      {"char code", "#" + d1022 + " #1" + d1022, {"NUMBER #" + d1022, "FAULT number too long at #1"}},
      {"hex", "$" + h1022 + " $F" + h1022, {"NUMBER $" + h1022, "FAULT hex number too long at #1"}},
      {"hex char code", "#$" + h1022, {"FAULT hex number too long at #1"}},
      {"string", "'" + std::string(1021, 'x') + "' '" + std::string(1022, 'x') + "'",
       {"STRING '" + std::string(1021, 'x') + "'", "FAULT string too long at #1"}},
      {"comment line", "{" + std::string(1021, 'x') + "\n}{" + std::string(1022, 'x') + "}",
       {"LEAD_COMMENT_OPEN {" + std::string(1021, 'x') + "\n", "COMMENT }",
        "FAULT Comment too long at #2"}},
      {"line comment", "//" + std::string(1020, 'x') + "\n//" + std::string(1021, 'x') + "\n",
       {"LEAD_COMMENT //" + std::string(1020, 'x') + "\n", "FAULT Comment too long at #2"}},
      {"asm line", "asm " + std::string(1023, 'x') + "\n" + std::string(1024, 'x') + " end",
       {"WORD asm", "ASM_OPEN " + std::string(1023, 'x') + "\n", "FAULT asm line too long at #2"}},
  });
}

TEST(ReferenceReader, AFailedReadEndsTheText) {
  // When the read failed, the token it cut off is dropped and no fault is given, since the source
  // may well have closed it. Pieces that were complete stay: "{b\n" is delivered and the "c"
  // behind it is not. An assembler line is delivered as far as it was read.
  EXPECT_EQ(read("a 'bc", {}, true), (std::vector<std::string>{"WORD a"}));
  EXPECT_EQ(read("a {b\nc", {}, true), (std::vector<std::string>{"WORD a", "COMMENT_OPEN {b\n"}));
  EXPECT_EQ(read("asm x", {}, true), (std::vector<std::string>{"WORD asm", "ASM x"}));
}

TEST(ReferenceReader, WhereTokensStand) {
  // Offsets count the three bytes of the byte order mark, so "a" stands at 4 behind the mark and a
  // blank. The assembler line covers bytes 12 to 17, five bytes of source ("x  y" and its newline)
  // for a text of four. The blanks before it belong to no token.
  reference::reading r = reference::read_tokens("\xEF\xBB\xBF a\n asm  x  y\nend", {});
  ASSERT_EQ(r.tokens.size(), 4u);
  EXPECT_TRUE(r.byte_order_mark);
  EXPECT_EQ(r.tokens[0].start, 4u);
  EXPECT_EQ(r.tokens[2].text, "x y\n");
  EXPECT_EQ(r.tokens[2].start, 12u);
  EXPECT_EQ(r.tokens[2].end, 17u);
  r = reference::read_tokens("a\n  (*x\n", {});
  EXPECT_EQ(r.fault_at, 8u);  // the piece the input ended in
  EXPECT_EQ(reference::located_message(r), "pakto: EOF in comment at #3\n");
}

}  // namespace

namespace {

TEST(StripRules, KeptComments) {
  // A row gives a whole comment, all its lines in one string, and whether it was read with nesting
  // on. The same bytes can be kept under one reading and dropped under the other, as the rows for
  // "{ a (* b }" and "{ a { b } c }" and their neighbours show.
  struct kept_case {
    const char* whole;
    bool kept;
    bool read_nested = false;
  };
  const kept_case table[] = {
      {"{$R+}", true},        {"(*$I-*)", true},      {"{ $R+}", false},
      {"{!}", true},          {"//! keep\n", true},  {"// !no", false},
      {"{ CopyRight }", true}, {"(* LICENCE *)", true}, {"// license", true},
      {"{ licensing }", false}, {"{ copy right }", false},
      {"{ a { b }", true},    {"{ Men\x81} a }", true}, {"{ Men\x81}", true},
      {"{ Men }", false},     {"{ open", false},      {"(* a } b *)", false},
      // An opener of its own kind: in doubt when read flat, not when read
      // nested; a "}" that did not close it stays in doubt either way.
      {"(* a (* b *)", true}, {"(* a (* b *) c *)", false, true},
      {"{ a { b } c }", false, true}, {"{ a (* b }", false},
      {"(* a { b *)", false}, {"{ Men\x81} a }", true, true},
      // Read nested, a "{" that is the second byte of a Shift-JIS pair
      // opens nothing to pakto, but a nested comment to a reader that knows
      // no Shift-JIS: in doubt, the more so when a hidden "}" balances it.
      {"{ it's \x8E{ x }", true, true}, {"{ \x8E{ \x8E} }", true, true},
      // Cut by the input's end in the notes, a hidden "}" one level down.
      {"{ a { b \x81} c", true, true},
      // The same bytes behind a well-formed UTF-8 line are what they are.
      {"{ \xE2\x80\x9C{ b } }", false, true}, {"{ Fu\xC3\x9F}", false},
      // A lead byte at a line's end pairs with nothing on the next line.
      {"{ a \x8E\n{ b } }", false, true},
  };
  for (const kept_case& c : table)
    EXPECT_EQ(reference::strip_keeps(c.whole, c.read_nested), c.kept) << c.whole;
  // The two sides of the length limit, with a body that gives no other reason to keep the comment.
  // The delimiters add four bytes, so 65532 makes a comment of 65536, which may be dropped, and
  // one byte more makes 65537, which is kept.
  EXPECT_FALSE(reference::strip_keeps("(*" + std::string(65532, 'x') + "*)", false));
  EXPECT_TRUE(reference::strip_keeps("(*" + std::string(65533, 'x') + "*)", false));
}

}  // namespace
