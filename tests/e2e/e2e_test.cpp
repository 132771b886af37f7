// End-to-end cases: the built binary with its arguments, files and standard
// input; standard output, standard error and the exit status byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_binary.h"

namespace {

using pakto_e2e::invocation;
using pakto_e2e::outcome;
using pakto_e2e::run_pakto;

// Compared byte for byte wherever the program prints its usage: on standard error with status 1
// for -h, -H, -? and after an option error's own line, on standard output with status 0 for
// --help. A changed usage text therefore has to be changed here too, blanks and line breaks
// included. The literal is cut after \xC0 because a hexadecimal escape takes every hexadecimal
// digit that follows: written in one piece, the "2" would be read as part of the escape.
const std::string USAGE =
    "Source compressor for Turbo-Pascal v0.01\x83\xC0"
    "2 by Quelbrin.\n"
    "usage: pakto [-b -c -s -m -r# -t#] [file]...\n"
    "\n"
    "flags: -b      Output blank line.\n"
    "       -c      Comment control.\n"
    "       -s      Strip comments.\n"
    "       -m      Modula-2 mode (not fully supported).\n"
    "       -r#     Set right limit.\n"
    "       -t#     Specify tab stop.\n"
    "       -o DIR  Write each file compacted under DIR.\n"
    "       -j#     Compact # files at once (with -o).\n"
    "with -o: --all copy every other file too, --delete remove outputs\n"
    "       whose input is gone, --exclude=GLOB leave names out,\n"
    "       --ext=LIST compact these suffixes (as pas,pp).\n"
    "       --map=FILE        Write a source map of the output to FILE\n"
    "                         (with -o: --map, NAME.map beside each output).\n"
    "       --translate=MAP[,MAP...]\n"
    "                         Rewrite compiler messages on standard input from\n"
    "                         the compacted text back to the source.\n"
    "       --nested  Nest { } and (* *) comments from the start.\n"
    "\n"
    "Pascal tokens: @@  ...  #&17  #%101  `lines`  '''<newline>lines'''\n"
    "and identifiers with bytes from 0x80 up. {$mode fpc} and {$mode objfpc}\n"
    "make comments nest (each kind its own), another {$mode} reads them flat.\n";


// One line of Pascal with more blanks than its tokens need, so the same text serves several right
// limits. At the default limit it compacts to a single line; at 20 and 30 it has to be broken.
const std::string EXAMPLE =
    "program p; var i: integer; begin for i := 1 to 10 do writeln(i, ' ', i * i) end.\n";
// Lines that are closed because the next token does not fit are filled to exactly 20 columns. The
// tokens of the first line need 16 columns ("program p;var i:"), so 4 extra blanks are spread over
// its gaps; the second needs 19 and gets 1, behind the semicolon; the third comes to 20 without
// help. The last line ends with the input and stays at its 15 columns.
const std::string EXAMPLE_AT_20 =
    "program  p;  var  i:\ninteger; begin for i\n:=1 to 10 do writeln\n(i,' ',i*i)end.\n";
// The same program when it follows a first copy in one run. The first line again needs 4 extra
// blanks to reach 20 columns, but they fall elsewhere: "program p;" keeps its single blank and one
// blank goes before the colon. Only that line differs from EXAMPLE_AT_20, and it shows that the
// side the filling starts from is carried over from one file to the next, not reset.
const std::string EXAMPLE_AT_20_FROM_RIGHT =
    "program p;  var  i :\ninteger; begin for i\n:=1 to 10 do writeln\n(i,' ',i*i)end.\n";

// Sixteen four-letter words: 79 columns on one line.
std::string words16() {
  // The text carries no newline, so a caller can use it as an open line or close it itself, as
  // AT_80 does.
  std::string s;
  // Only the first word, at i = 0, comes without a blank in front. That gives 16 * 4 letters and
  // 15 blanks, 79 columns, with no blank at either end that the compactor would have to drop.
  for (int i = 0; i < 16; ++i) s += i ? " abcd" : "abcd";
  return s;
}
// What a limit of 80 must give: 79 columns fit, and the line is not padded to 80 because the end
// of the input closes it, not a word that had no room.
const std::string AT_80 = words16() + "\n";
// What the default limit of 78 makes of the same words. The sixteenth would bring the line to 79
// columns, so it moves down; the other fifteen take 60 letters and 14 blanks, 74 columns, and the
// 4 that are left over double the first four gaps. Since this differs from AT_80 in its line
// break, a row that sets the limit to 80 can't pass by accident when its option is ignored.
const std::string AT_78 = "abcd  abcd  abcd  abcd  abcd abcd abcd abcd abcd abcd "
                          "abcd abcd abcd abcd abcd\nabcd\n";

// An assembler block with comments of all three kinds, quoted runs, a
// local label, a hexadecimal number and two empty lines.
const std::string ASM_BLOCK =
    "procedure p; assembler;\nasm\n  mov   ax, 1    { load }\n"
    "  @@1:  int 21h (* dos *)\n\n\n  db    'a  b', \"c\", 0   // data\n"
    "  cmp ax, 0FFFFh; jne @@1\nend;\n";
// The first two lines of ASM_BLOCK with their indentation gone and each run of blanks squeezed to
// one. The expected text is kept in two halves because the source has its two empty lines between
// them: without -b nothing is printed there, and with -b a row puts a single "\n" between the
// halves.
const std::string ASM_LINES =
    "mov ax, 1 { load }\n@@1: int 21h (* dos *)\n";
// The blanks inside 'a  b' stay two, since a quoted run is copied and not squeezed. The first of
// these lines is 25 columns wide and the second 23, yet the rows at limits 20 and 1 expect them
// unchanged: the right limit neither breaks nor fills an assembler line.
const std::string ASM_LAST_LINES =
    "db 'a  b', \"c\", 0 // data\ncmp ax, 0FFFFh; jne @@1\n";

// One row of the table: how the binary is run and the three results that must match exactly. It is
// filled by position, so a new member in the middle would shift the values of every row.
struct e2e_case {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores only; GoogleTest refuses to start the program otherwise. Only
  // the pointer is kept, which is fine for string literals but not for a name put together at run
  // time.
  const char* name;
  // Rows give its members by position and leave off the ones they don't need at the end. As the
  // rows use them, they are the arguments, the text of standard input, files as pairs of name and
  // text, folders to make, a folder to stand in for standard input, a target for standard output
  // such as /dev/full, and the name and byte offset of a read that is to fail.
  invocation how;
  // A std::string and not a C string, because some rows expect zero bytes. Those rows must give
  // the length as well, as in std::string("a\0b;\n", 5); without it the text would end at the zero
  // byte.
  std::string out;
  // Empty means that nothing at all may be written there, so a row for a successful run also fails
  // on a stray warning.
  std::string err;
  // Not to be guessed from the text on standard error: an option value without a number prints
  // "invalid -rabc" and still ends with 0, while an operand that can't be read makes it 1 even
  // though the other operands are formatted.
  int status;
};

// A file whose reads fail after `offset` bytes, then one that reads.
const std::string READ_FAULT_SOURCE =
    "x := 1; { a comment\nover two lines } s := 'a string'; y := 2;\n";
// Builds the rows in which only the offset and the expected output vary. At offset 6 the program
// gets "x := 1" and prints it as a finished line. At 14 it has "x := 1; { a co", and the started
// comment is dropped. At 25 the comment's complete first line is printed but not the "over " after
// it, and at 47 the literal cut off at "'a st" is dropped behind "s:=". In each, b.pas must follow
// on a fresh line.
e2e_case read_fault_case(const char* name, long long offset, std::string out) {
  // The empty braces and the two empty strings only hold the places of the folders, the standard
  // input and the standard output target, so that the last two values land on the name and the
  // offset of the failing read. That name has to match the first operand, or the fault would hit
  // nothing and the run would end with status 0.
  return {name,
          {{"a.pas", "b.pas"}, "", {{"a.pas", READ_FAULT_SOURCE}, {"b.pas", "b"}},
           {}, "", "", "a.pas", offset},
          std::move(out), "pakto: can't read a.pas\n", 1};
}

// Each row is the name, the run, standard output, standard error and the status, in that order.
// Expected text is best worked out from the rules the rows show: with -b, for instance, n empty
// lines come out as half of n, rounded up, so 1 gives 1, 2 give 1 and 4 give 2. In a row with
// bytes written as \x escapes, cut the literal where a digit or a letter from a to f follows, or
// the escape will take it in.
std::vector<e2e_case> cases() {
  // Input for the rows on the right limit: its 79 columns pass whole at 80 and are broken at the
  // default 78. So each spelling of 80 shows by the result whether it was read, among them 0x50 (5
  // * 16), 0120 (64 + 16), +80 and 80abc.
  const std::string w = words16() + "\n";
  // The tab stop shows only through widths, so its rows measure it by the blanks that fill a line
  // of 14 columns. With -t010, octal for 8, "{", tab and "}" end at column 9, "a" and ":=" bring
  // the line to 12, and 2 blanks are added. With -t4 they end at column 5, the line comes to 8,
  // and 6 blanks are added, three in each gap. Reading 010 as ten would leave no blank to add.
  return {
      // Standard input and the formatting pass.
      {"StandardInputWhenNoOperand", {{}, EXAMPLE}, EXAMPLE_AT_20.substr(0, 0) +
       "program p;var i:integer;begin for i:=1 to 10 do writeln(i,' ',i*i)end.\n", "", 0},
      {"EmptyInputPrintsNothing", {{}, ""}, "", "", 0},
      {"ExampleAtRightLimit20", {{"-r20"}, EXAMPLE}, EXAMPLE_AT_20, "", 0},
      {"ExampleAtRightLimit30", {{"-r30"}, EXAMPLE},
       "program p; var i:integer;begin\nfor i:=1 to 10 do  writeln (i,\n' ',i*i)end.\n", "", 0},
      {"DirectionCarriesIntoTheNextFile",
       {{"-r20", "a.pas", "b.pas"}, "", {{"a.pas", EXAMPLE}, {"b.pas", EXAMPLE}}},
       EXAMPLE_AT_20 + EXAMPLE_AT_20_FROM_RIGHT, "", 0},
      {"EachFileStartsOnAFreshLineWithNothingBefore",
       {{"a.pas", "b.pas"}, "", {{"a.pas", "x := y"}, {"b.pas", "z"}}},
       "x:=y\nz\n", "", 0},
      {"WorkedExampleOne", {{}, "if a[i]^.x <> 0 then writeln('ok', n);\n"},
       "if a[i]^.x<>0 then writeln('ok',n);\n", "", 0},
      {"OfAndStringBeforeWord", {{}, "type t = array [byte] of char;\nif s = 'x' then"},
       "type t=array[byte]of char;if s='x'then\n", "", 0},
      {"CaretGluesInPascalOnly", {{"-r6"}, "p ^ x\n"}, "p^x\n", "", 0},

      // Blank lines.
      {"BlankLinesOffByDefault", {{}, "a\n\nb\n"}, "a b\n", "", 0},
      {"BlankLinesHalvedRoundingUp", {{"-b"}, "a\n\nb\n\n\nc\n\n\n\n\nd\n"},
       "a\n\nb\n\nc\n\n\nd\n", "", 0},
      {"BlankLineAtStreamStart", {{"-b"}, "\nx\n"}, "\nx\n", "", 0},
      {"BlankToggleTwiceIsOff", {{"-b", "-b"}, "a\n\nb\n"}, "a b\n", "", 0},
      {"BlankToggleClusterIsOff", {{"-bb"}, "a\n\nb\n"}, "a b\n", "", 0},
      {"BlankToggleUpperCaseIsOff", {{"-b", "-B"}, "a\n\nb\n"}, "a b\n", "", 0},
      {"WorkedExampleTwoWithComments",
       {{"-b", "-c"}, "x := 1; { note }\n{ lead }\nk := 2\n\nend\n"},
       "x:=1;{ note }\n{ lead }k:=2\n\nend\n", "", 0},
      {"WorkedExampleTwoWithoutCommentControl",
       {{"-b"}, "x := 1; { note }\n{ lead }\nk := 2\n\nend\n"},
       "x:=1;{ note }{ lead }k:=2\n\nend\n", "", 0},
      {"NewlinesInCommentsGiveNoBlankLines", {{"-b"}, "a {x\n\n\ny} b\n"},
       "a{x\n\n\ny}b\n", "", 0},

      // Right limit and tab stop values.
      {"DefaultRightLimit78", {{}, w}, AT_78, "", 0},
      {"RightLimitAttached", {{"-r80"}, w}, AT_80, "", 0},
      {"RightLimitInNextWord", {{"-r", "80"}, w}, AT_80, "", 0},
      {"RightLimitUpperCase", {{"-R80"}, w}, AT_80, "", 0},
      {"RightLimitHex", {{"-r0x50"}, w}, AT_80, "", 0},
      {"RightLimitOctal", {{"-r0120"}, w}, AT_80, "", 0},
      {"RightLimitSigned", {{"-r+80"}, w}, AT_80, "", 0},
      {"RightLimitTrailingLetters", {{"-r80abc"}, w}, AT_80, "", 0},
      {"RightLimitClustered", {{"-cr80"}, w}, AT_80, "", 0},
      {"RightLimit512Accepted", {{"-r512", "-t512"}, "x"}, "x\n", "", 0},
      {"RightLimitTooLarge", {{"-r513"}, "x"}, "", "right limit (513) too leage", 1},
      {"RightLimitTooLargeKeepsTheValueAsRead", {{"-r70000"}, "x"}, "",
       "right limit (70000) too leage", 1},
      {"RightLimitTooSmall", {{"-r0"}, "x"}, "", "right limit (0) too small\n", 1},
      {"RightLimitNegative", {{"-r-5"}, "x"}, "", "right limit (-5) too small\n", 1},
      {"TabStopTooLarge", {{"-t600"}, "x"}, "", "tab stop (600) too leage", 1},
      {"TabStopTooSmall", {{"-t0"}, "x"}, "", "tab stop (0) too small\n", 1},
      {"TooLargeStopsBeforeLaterOptions", {{"-r600", "-x"}, "x"}, "",
       "right limit (600) too leage", 1},
      {"ValueWithoutNumberKeepsTheSetting", {{"-r80", "-rabc"}, w}, AT_80,
       "invalid -rabc\n", 0},
      {"ValueWithoutNumberShowsLetterAsTyped", {{"-Rabc"}, "x"}, "x\n",
       "invalid -Rabc\n", 0},
      {"EmptyValueChangesNothing", {{"-r80", "-r", ""}, w}, AT_80, "", 0},
      {"ValueTakesTheNextWordWhateverItIs", {{"-r", "-b"}, "a\n\nb\n"}, "a b\n",
       "invalid -r-b\n", 0},
      {"TabStopOctal", {{"-r14", "-t010"}, "{\t} a := bcdefgh\n"},
       "{\t} a :=\nbcdefgh\n", "", 0},
      {"TabStopFour", {{"-r14", "-t4"}, "{\t} a := bcdefgh\n"},
       "{\t}   a   :=\nbcdefgh\n", "", 0},

      // Option errors and help.
      {"MissingValue", {{"-r"}, "x"}, "",
       "pakto: option requires an argument -- r\n" + USAGE, 1},
      {"IllegalOption", {{"-x"}, "x"}, "", "pakto: illegal option -- x\n" + USAGE, 1},
      {"HyphenInsideCluster", {{"-b-c"}, "x"}, "", "pakto: illegal option -- -\n" + USAGE, 1},
      {"ColonIsNoOption", {{"-:"}, "x"}, "", "pakto: illegal option -- :\n" + USAGE, 1},
      {"HelpLower", {{"-h"}, "x"}, "", USAGE, 1},
      {"HelpUpper", {{"-H"}, "x"}, "", USAGE, 1},
      {"HelpQuestionMark", {{"-?"}, "x"}, "", USAGE, 1},
      {"HelpStopsBeforeLaterOptions", {{"-h", "-r999"}, "x"}, "", USAGE, 1},

      // The options of the tree mode, as the command line reads them.
      {"OutputFolderMissing", {{"-b", "-o"}, "x"}, "",
       "pakto: option requires an argument -- o\n" + USAGE, 1},
      {"OutputFolderWithoutName", {{"-o", "", "a.pas"}, "", {{"a.pas", "x"}}}, "",
       "pakto: -o needs a folder name\n", 1},
      {"WorkersMissing", {{"-J"}, "x"}, "", "pakto: option requires an argument -- J\n" + USAGE, 1},
      {"WorkersWithoutNumber", {{"-jall"}, "x"}, "", "pakto: -j needs a number, not all\n", 1},
      {"WorkersBelowOne", {{"-j0"}, "x"}, "", "pakto: -j takes 1 to 1024 workers, not 0\n", 1},
      {"WorkersAboveTheMost", {{"-j", "0x401"}, "x"}, "",
       "pakto: -j takes 1 to 1024 workers, not 1025\n", 1},
      {"WorkersWithoutOutputFolderChangeNothing", {{"-j4", "-r20"}, EXAMPLE}, EXAMPLE_AT_20, "", 0},

      // Operands.
      {"DoubleHyphenEndsOptions",
       {{"--", "-b", "x.pas"}, "", {{"x.pas", "a\n\nb"}}}, "a b\n",
       "pakto: can't read -b\n", 1},
      {"HelpWordPrintsTheUsageOnStandardOutput",
       {{"--help", "x.pas"}, "", {{"x.pas", "a\n\nb"}}}, USAGE, "", 0},
      {"HelpWordAfterOptions", {{"-b", "--help"}, "x"}, USAGE, "", 0},
      {"HelpWordAfterAnOperandIsAFileName",
       {{"x.pas", "--help"}, "", {{"x.pas", "x"}}}, "x\n", "pakto: can't read --help\n", 1},
      {"VersionWord", {{"--version"}, "x"}, "pakto " PAKTO_VERSION "\n", "", 0},
      {"UnknownLongOptionIsRefused", {{"--width=40", "x.pas"}, "", {{"x.pas", "x"}}}, "",
       "pakto: unrecognized option '--width=40'\n" + USAGE, 1},
      {"UnknownLongOptionAfterOthers", {{"-r20", "---"}, "x"}, "",
       "pakto: unrecognized option '---'\n" + USAGE, 1},
      {"LoneHyphenIsStandardInput", {{"-"}, "a := 1"}, "a:=1\n", "", 0},
      {"LoneHyphenIsNeverAFile", {{"-"}, "a := 1", {{"-", "x"}, {"-.pas", "y"}}},
       "a:=1\n", "", 0},
      {"LoneHyphenAmongFiles",
       {{"a.pas", "-", "b.pas", "-"}, "s := 1", {{"a.pas", "a"}, {"b.pas", "b"}}},
       "a\ns:=1\nb\n", "", 0},
      {"LoneHyphenReadErrorIsReported", {{"-", "b.pas"}, "", {{"b.pas", "b"}}, {"d"}, "d"},
       "b\n", "pakto: can't read -\n", 1},
      {"ControlBytesOfANameAreEscapedInItsMessage",
       {{"no\npakto: can't read fake.pas", "x.pas", "tab\there\\"}, "", {{"x.pas", "x"}}}, "x\n",
       "pakto: can't read no\\npakto: can't read fake.pas\npakto: can't read tab\\there\\\\\n", 1},
      {"OptionAfterOperandIsAFileName",
       {{"x.pas", "-b"}, "", {{"x.pas", "x"}}}, "x\n", "pakto: can't read -b\n", 1},
      {"DefaultSuffixRetry", {{"prog"}, "", {{"prog.pas", "x := 1"}}}, "x:=1\n", "", 0},
      {"ModulaSuffixRetry", {{"-m", "prog"}, "", {{"prog.mod", "x := 1"}, {"prog.pas", "y"}}},
       "x:=1\n", "", 0},
      {"SuffixIsAppendedToAnySuffix", {{"a.pas"}, "", {{"a.pas.pas", "z"}}}, "z\n", "", 0},
      {"NameAsTypedWins", {{"a"}, "", {{"a", "first"}, {"a.pas", "second"}}}, "first\n", "", 0},
      {"MissingFileNamesTheOperandAsTyped", {{"prog"}, ""}, "", "pakto: can't read prog\n", 1},
      {"FirstUnreadableSecondFormatted", {{"nope", "b.pas"}, "", {{"b.pas", "b"}}},
       "b\n", "pakto: can't read nope\n", 1},
      {"DirectoryFallsBackToTheSuffixedName",
       {{"src"}, "", {{"src.pas", "x"}}, {"src"}}, "x\n", "", 0},
      {"DirectoryIsUnreadable", {{"src"}, "", {}, {"src"}}, "", "pakto: can't read src\n", 1},
      {"LongFileNameIsUsedWhole",
       {{std::string(120, 'n')}, "", {{std::string(120, 'n') + ".pas", "long"}}},
       "long\n", "", 0},
      {"ReadErrorIsReported", {{"/proc/self/mem", "b.pas"}, "", {{"b.pas", "b"}}},
       "b\n", "pakto: can't read /proc/self/mem\n", 1},
      {"ReadErrorOnStandardInput", {{}, "", {}, {"d"}, "d"}, "", "pakto: can't read -\n", 1},
      // A read that fails ends the stream wherever it stands, in code, a
      // comment or a string literal: the read error is reported, and the
      // next operand is formatted.
      read_fault_case("ReadFailsInCode", 6, "x:=1\nb\n"),
      read_fault_case("ReadFailsInAComment", 14, "x:=1;\nb\n"),
      read_fault_case("ReadFailsOnACommentsSecondLine", 25, "x:=1;{ a comment\nb\n"),
      read_fault_case("ReadFailsInAString", 47, "x:=1;{ a comment\nover two lines }s:=\nb\n"),
      {"ReadFailsInACommentOnStandardInput",
       {{"-", "b.pas"}, READ_FAULT_SOURCE, {{"b.pas", "b"}}, {}, "", "", "-", 14},
       "x:=1;\nb\n", "pakto: can't read -\n", 1},

      // Stripped comments.
      {"StripCommentsFromTheExample",
       {{"-s", "-r20"}, "program p; { squares }\nvar i: integer; (* counter *)\n"
                        "begin for i := 1 to 10 do { each }\n writeln(i, ' ', i * i) end.\n"},
       EXAMPLE_AT_20, "", 0},
      {"StrippedCommentBetweenWordsLeavesTheirBlank", {{"-s"}, "a{x}b (*y*)c"}, "a b c\n", "", 0},
      {"StripKeepsDirectives", {{"-s"}, "{$R+} x {x} (*$I-*) y (* $x *) { $y }"},
       "{$R+}x(*$I-*)y\n", "", 0},
      {"StripDropsEveryPieceOfAComment",
       {{"-s"}, "a := 1; { one\n  two\n  three } b := 2; {$IFDEF X\n more } c"},
       "a:=1;b:=2;{$IFDEF X\n more }c\n", "", 0},
      {"StripWithCommentControl",
       {{"-s", "-c"}, "a := 1; {$I+}\n{$R-}\n{ gone }\nb"}, "a:=1;{$I+}\n{$R-}b\n", "", 0},
      {"StripKeepsBlankLinesAsTheyWere",
       {{"-s", "-b"}, "a\n{ gone }\n\nb { gone\n too }\n\n\nc"}, "a\n\nb\n\nc\n", "", 0},
      {"StripGivenTwiceIsOff", {{"-s", "-S"}, "a { kept }"}, "a{ kept }\n", "", 0},
      {"StripInModula", {{"-m", "-s"}, "a (* x *) := (*$ directive *) 1 (* (* *) *)"},
       "a:=(*$ directive *)1\n", "", 0},
      {"StripStillReportsAnOpenComment", {{"-s"}, "a { never closed"}, "",
       "pakto: EOF in comment at #1\n", 1},

      // -s: a line comment is a whole comment, so the directive after it
      // is decided by its own first bytes.
      {"StripKeepsDirectivesAfterALineComment",
       {{"-s"}, "// unit header\n{$mode objfpc}{$H+}\nunit u;\n"},
       "{$mode objfpc}{$H+}unit u;\n", "", 0},
      {"StripKeepsAnIncludeAfterALineCommentBehindCode",
       {{"-s"}, "x := 1; // note\n{$I foo.inc}\ny := 2;\n"}, "x:=1;{$I foo.inc}y:=2;\n", "", 0},
      {"StripKeepsAParenDirectiveTwoLinesOnWithB",
       {{"-s", "-b"}, "// one\n\n(*$R+*) x\n"}, "\n(*$R+*)x\n", "", 0},
      {"StripKeepsADirectiveTwoLinesOnWithC",
       {{"-s", "-c"}, "x := 1; // note\n\n{$I foo.inc}\ny := 2;\n"},
       "x:=1;\n{$I foo.inc}y:=2;\n", "", 0},
      {"StripKeepsADirectiveAfterTwoLineCommentsAtRightLimit1",
       {{"-s", "-r1"}, "x; // note\n// two\n{$R+} y"}, "x\n;\n{$R+}\ny\n", "", 0},
      // -s keeps legal notices, wherever their word stands.
      {"StripKeepsANoticeInABraceComment",
       {{"-s"}, "{ Copyright 2026 A. Writer }\nprogram p; { note } begin end.\n"},
       "{ Copyright 2026 A. Writer }program p;begin end.\n", "", 0},
      {"StripKeepsANoticeOnALaterLineOfALongComment",
       {{"-s"}, "(* line one\n   this file is under the MIT LICENSE\n   end *) x { gone } y\n"},
       "(* line one\n   this file is under the MIT LICENSE\n   end *)x y\n", "", 0},
      {"StripKeepsMarkedAndLicenceLineComments",
       {{"-s", "-b", "-c"}, "x; //! keep me\ny // gone\n{! keep } a { drop } b // Licence: GPL\n c"},
       "x;//! keep me\ny\n{! keep }a b// Licence: GPL\nc\n", "", 0},
      {"StripDropsCommentsThatOnlyLookLikeNotices",
       {{"-s"}, "a { copy right } b (* lice nse, li cence *) c { ! } d"},
       "a b c d\n", "", 0},
      // -s keeps a comment whose end is in doubt: a "}" taken for the
      // second byte of a Shift-JIS character, here the CP437 "ü" (0x81)
      // and the Shift-JIS pair 0x83 0x7D.
      {"StripKeepsACodePageCommentWhole",
       {{"-s"}, "y := 1; { stufe \x81}\ny := 2; { fin }\nwriteln(y)"},
       "y:=1;{ stufe \x81}\ny := 2; { fin }writeln(y)\n", "", 0},
      {"StripKeepsACodePageCommentWholeAtRightLimit1",
       {{"-s", "-r1", "-b", "-c"}, "y := 1; { stufe \x81}\ny := 2; { fin }\nwriteln(y)"},
       "y\n:=\n1\n;{ stufe \x81}\ny := 2; { fin }\nwriteln\n(\ny\n)\n", "", 0},
      // A "{" inside a brace comment opens a nested one in Free Pascal's
      // own modes, where the comment ends at a later "}": kept whole.
      {"StripKeepsABraceCommentWithABraceInside",
       {{"-s"}, "a { outer { inner } still } b { plain } c (* { *) d"},
       "a{ outer { inner }still}b c d\n", "", 0},
      {"StripKeepsAShiftJisCommentWhole", {{"-s"}, "a { \x83\x7D } b { \x83\x40 } c"},
       "a{ \x83\x7D }b c\n", "", 0},
      // The line that the program's final "end." ended is printed, as any
      // finished line is, when a diagnostic follows.
      {"TheLineOfTheFinalEndIsPrintedBeforeADiagnostic",
       {{}, "begin end. //" + std::string(1100, 'c') + "\n"}, "begin end.\n",
       "pakto: Comment too long at #1\n", 1},
      {"VersionOnAFullOutputIsReported", {{"--version"}, "", {}, {}, "", "/dev/full"}, "",
       "pakto: can't write standard output\n", 1},
      {"HelpOnAFullOutputIsReported", {{"--help"}, "", {}, {}, "", "/dev/full"}, "",
       "pakto: can't write standard output\n", 1},

      // Tokens that side by side would read as one get the blank two
      // words get, in both modes, at every right limit.
      {"GluedSymbolsKeepABlank",
       {{}, "x < > y < = y > = y : = y . . y < < y > > y > < y + = y - = y * = y / = y "
            "* * y ( . y . ) y ( * y"},
       "x< >y< =y> =y: =y. .y< <y> >y> <y+ =y- =y* =y/ =y* *y( .y. )y( *y\n", "", 0},
      {"GluedSymbolsAtRightLimit1",
       {{"-r1"}, "x < > y : = y ( * y"}, "x\n<\n>\ny\n:\n=\ny\n(\n*\ny\n", "", 0},
      {"GluedLiteralsKeepABlank",
       {{}, "a := & b + % 1 + # 1 + # $1 + 1e + 2 + 1 . 5 + 1 .. 2 + $1E - 1 + b(.1.)"},
       "a:=& b+% 1+# 1+# $1+1e +2+1 .5+1..2+$1E-1+b(.1.)\n", "", 0},
      {"GluedModulaSymbolsKeepABlank",
       {{"-m"}, "x : = y < = y > = y . . y < * y * > y ( * y 1. . y 1 . y 1E - 2 y < > z"},
       "x: =y< =y> =y. .y< *y* >y( *y 1. .y 1 .y 1E -2 y<>z\n", "", 0},
      // Only a run of digits takes a "." into a fraction: a number with a
      // fraction or an exponent joins a "." with nothing.
      {"OnlyDigitsKeepABlankBeforeADot",
       {{}, "s := 1.5 .ToString + 2.5e3 .ToString + 1e5 .ToString + 12 .ToString"},
       "s:=1.5.ToString+2.5e3.ToString+1e5.ToString+12 .ToString\n", "", 0},
      {"OnlyModulaDigitsKeepABlankBeforeADot", {{"-m"}, "x 8E+9 . 1.5 . 1E5 . 12 . y"},
       "x 8E+9.1.5.1E5.12 .y\n", "", 0},
      {"GluedModulaSymbolsAtRightLimit1", {{"-m", "-r1"}, "x < * y 1. . z"},
       "x\n<\n*\ny\n1.\n.\nz\n", "", 0},
      {"SlashBeforeALineComment", {{}, "x := a / // c\n -b;"}, "x:=a/ // c\n-b;\n", "", 0},
      {"SlashBeforeALineCommentWithCommentControl",
       {{"-c", "-r1"}, "x := a / // c\n -b;"}, "x\n:=\na\n/\n// c\n-\nb\n;\n", "", 0},
      {"ParenStarInSkippedCode",
       {{}, "{$ifdef never}\nint ( * cmp)(void);\n{$endif}\nbegin end.\n"},
       "{$ifdef never}int( *cmp)(void);{$endif}begin end.\n", "", 0},

      // Line ends of every kind.
      {"LoneCarriageReturnsEndLines", {{}, "begin\rfor i:=1 to 2 do\rwriteln(i)\r"},
       "begin for i:=1 to 2 do writeln(i)\n", "", 0},
      {"LoneCarriageReturnsAtRightLimit1", {{"-r1", "-b"}, "a\r\rb\r\nc\r"},
       "a\n\nb\nc\n", "", 0},
      {"LoneCarriageReturnEndsAComment", {{"-r78"}, "{ one\rtwo } x"}, "{ one\ntwo }x\n", "", 0},
      {"LoneCarriageReturnEndsAString", {{}, "x := 'a\rb'"}, "",
       "pakto: string across lines at #1\n", 1},

      // Comments and string literals.
      {"MultiLineCommentInTheMiddleOfALongLine",
       {{"-r20"}, "x := a + b; { a comment that\n   spans three lines\n   of text } y := c * d;\n"},
       "x    :=   a   +   b;\n{ a comment that\n   spans three lines\n   of text }y:=c*d;\n", "", 0},
      {"CommentControlGluesTrailingComments",
       {{"-c"}, "a := 1; { one }\n  { two }\nb := 2 (* three *)\n"},
       "a:=1;{ one }\n{ two }b:=2(* three *)\n", "", 0},
      {"StringsPassThroughUnchanged", {{}, "s := 'it''s  a\ttab' ;"},
       "s:='it''s  a\ttab';\n", "", 0},
      {"ModulaStringsOfBothQuotes", {{"-m"}, "s := \"it's\" + 'say \"x\"';"},
       "s:=\"it's\"+'say \"x\"';\n", "", 0},
      {"ShiftJisBytesPassThrough", {{}, "s := '\x83\x5C'; { \x83\x7D }"},
       "s:='\x83\x5C';{ \x83\x7D }\n", "", 0},
      {"Utf8StringBeforeAQuoteStaysWhole",
       {{}, "WriteLn('Fu\xC3\x9F', '[  x  ]'); { don't }"},
       "WriteLn('Fu\xC3\x9F','[  x  ]');{ don't }\n", "", 0},
      {"Utf8StringBeforeAQuoteAtRightLimit1",
       {{"-r1"}, "WriteLn('Fu\xC3\x9F', '[  x  ]');"},
       "WriteLn\n(\n'Fu\xC3\x9F'\n,\n'[  x  ]'\n)\n;\n", "", 0},
      {"Utf8CommentClosesAtItsBrace", {{}, "{ Fu\xC3\x9F} x := 1;"}, "{ Fu\xC3\x9F}x:=1;\n", "", 0},
      {"CodePageCommentKeepsItsHiddenBrace", {{}, "{ \x81} x := 1; }"},
       "{ \x81} x := 1; }\n", "", 0},
      {"ByteOrderMarkStaysInFront", {{}, "\xEF\xBB\xBFprogram p;\nbegin end.\n"},
       "\xEF\xBB\xBFprogram p;begin end.\n", "", 0},
      {"ByteOrderMarkAtRightLimit1", {{"-r1", "-b", "-c"}, "\xEF\xBB\xBF{ c }\nbegin end."},
       "\xEF\xBB\xBF{ c }\nbegin\nend\n.\n", "", 0},
      {"ByteOrderMarkAloneIsKept", {{}, "\xEF\xBB\xBF"}, "\xEF\xBB\xBF\n", "", 0},
      // Its three bytes apart are three symbols in Modula-2, and must not
      // be joined into the mark at the start of the output; in Pascal they
      // are words, two here, which keep their blank.
      {"ByteOrderMarkBytesApartStayApart", {{"-m"}, "\xEF \xBB\xBF x"}, "\xEF \xBB\xBFx\n", "", 0},
      {"ByteOrderMarkBytesApartAreWordsInPascal", {{}, "\xEF \xBB\xBF x"}, "\xEF \xBB\xBF x\n", "", 0},
      // A word that begins with the mark's bytes, behind white space, in a
      // stream without the mark: printed first, it would read back as the
      // mark and a shorter word, so it keeps one blank in front. Not so
      // behind a blank line, or where a token was printed before it.
      {"WordLikeTheMarkFirstKeepsABlank", {{}, "\n  \xEF\xBB\xBFx := 1;"}, " \xEF\xBB\xBFx:=1;\n", "", 0},
      {"WordLikeTheMarkFirstAtRightLimit1", {{"-r1"}, "\t\xEF\xBB\xBFx;"}, " \xEF\xBB\xBFx\n;\n", "", 0},
      {"WordLikeTheMarkBehindABlankLine", {{"-b"}, "\n\xEF\xBB\xBFx;"}, "\n\xEF\xBB\xBFx;\n", "", 0},
      {"WordLikeTheMarkBehindTheMark", {{}, "\xEF\xBB\xBF \xEF\xBB\xBFx;"},
       "\xEF\xBB\xBF\xEF\xBB\xBFx;\n", "", 0},
      {"WordLikeTheMarkNotFirst", {{}, "y; \xEF\xBB\xBFx;"}, "y;\xEF\xBB\xBFx;\n", "", 0},

      // Numbers.
      {"NumbersInContextAtRightLimit20",
       {{"-r20"}, "s := 'a'#13#10'b'; t := 'x'^M^J; u := ^R#0; v := $FF and x; w := #13#10;\n"},
       "s:='a'#13#10'b'; t:=\n'x'^M^J;u:=^R#0; v:=\n$FF and x;w:=#13#10;\n", "", 0},
      {"RangesAndReals", {{}, "a: array [1..10] of real; x := 1.5e-3 + 2E10; c := a[1].x"},
       "a:array[1..10]of real;x:=1.5e-3+2E10;c:=a[1].x\n", "", 0},
      {"ModulaNumberLiterals",
       {{"-m", "-r30"}, "MODULE m;\nCONST a = 0FFH; b = 17B; c = 101C; r = 1.5E3; s = 2.0;\n"
                        "BEGIN IF a # b THEN x := \"it's\" END END m.\n"},
       "MODULE m;CONST a=0FFH;b=17B;c=\n101C;r=1.5E3;s=2.0;BEGIN IF a#\nb THEN x:=\"it's\"END END m.\n",
       "", 0},
      {"ModulaInvalidNumber", {{"-m"}, "x := 1;\ny := 12AB;"}, "",
       "pakto: Invalid numeric format /12AB/ ('H' expected) at #2\n", 1},
      {"NumberTooLong", {{}, std::string(1024, '9')}, "", "pakto: number too long at #1\n", 1},

      // Malformed input.
      {"FatalReportsTheLineAndLosesTheOpenLine", {{}, "a\n\n'x"}, "",
       "pakto: EOF in string at #3\n", 1},
      {"FatalKeepsPrintedLines", {{"-r5"}, "aaaaaa bbbbbb\n'x\n"}, "aaaaaa\n",
       "pakto: string across lines at #2\n", 1},
      {"FatalStopsLaterOperands",
       {{"a.pas", "b.pas"}, "", {{"a.pas", "{"}, {"b.pas", "b"}}}, "",
       "pakto: EOF in comment at #1\n", 1},
      {"LinesCountFromOneInEveryFile",
       {{"a.pas", "b.pas"}, "", {{"a.pas", "a\n\n\n"}, {"b.pas", "\n'"}}}, "a\n",
       "pakto: EOF in string at #2\n", 1},

      // Assembler blocks: each line kept whole, its blanks squeezed.
      {"AsmBlockAtRightLimit78", {{"-r78"}, ASM_BLOCK},
       "procedure p;assembler;asm " + ASM_LINES + ASM_LAST_LINES + "end;\n", "", 0},
      {"AsmBlockAtRightLimit20", {{"-r20"}, ASM_BLOCK},
       "procedure         p;\nassembler;       asm\n" + ASM_LINES + ASM_LAST_LINES +
           "end;\n", "", 0},
      {"AsmBlockAtRightLimit1", {{"-r1"}, ASM_BLOCK},
       "procedure\np\n;\nassembler\n;\nasm\n" + ASM_LINES + ASM_LAST_LINES + "end\n;\n",
       "", 0},
      {"AsmBlockKeepsBlankLinesWithB", {{"-b", "-r20"}, ASM_BLOCK},
       "procedure         p;\nassembler;       asm\n" + ASM_LINES + "\n" + ASM_LAST_LINES +
           "end;\n", "", 0},
      {"AsmAndEndOnOneLineAndOnTheirOwn",
       {{"-r20"}, "begin asm mov ax, 1; int 21h end; x := 1;\n  asm\n    nop\n  end\nend."},
       "begin            asm\nmov ax, 1; int 21h\nend;x:=1;asm nop\nend end.\n", "", 0},
      {"AsmLineOnTheLineOfAsmAndEndAtRightLimit1", {{"-r1"}, "begin asm nop end end."},
       "begin\nasm\nnop\nend\nend\n.\n", "", 0},
      {"AsmBlankLineBeforeTheFirstLine", {{"-b"}, "asm\n\n  nop\nend"},
       "asm\n\nnop\nend\n", "", 0},
      {"AsmEmptyLinesPrintNothingWithoutB", {{}, "asm\n\n  nop\n\nend"},
       "asm nop\nend\n", "", 0},
      {"AsmLineTooLong", {{}, "asm\n" + std::string(1024, 'x') + "\nend"}, "",
       "pakto: asm line too long at #2\n", 1},
      {"EofInAsmBlock", {{}, "x;\nasm\n mov ax, 1\n"}, "x;asm mov ax, 1\n",
       "pakto: EOF in asm block at #4\n", 1},
      {"EofInACommentOfAnAsmBlock", {{}, "asm { x\n"}, "asm { x\n",
       "pakto: EOF in comment at #2\n", 1},

      // Line comments.
      {"LineCommentsAfterCodeAtLineStartAndAtTheEnd",
       {{}, "x := 1; // set x\n// lead\ny := 2 // last"},
       "x:=1;// set x\n// lead\ny:=2// last\n", "", 0},
      {"LineCommentsWithCommentControl",
       {{"-c"}, "x := 1; // set x\n  // lead\ny := 2; (* c *)\n{ d } z // last"},
       "x:=1;// set x\n// lead\ny:=2;(* c *)\n{ d }z// last\n", "", 0},
      {"LineCommentThenBlankLineWithB", {{"-b"}, "x // c\n\ny"}, "x// c\n\ny\n", "", 0},
      {"LineCommentTooLong", {{}, "//" + std::string(1022, 'c') + "\n"}, "",
       "pakto: Comment too long at #1\n", 1},
      // At the end of the input a line comment gets the newline of its
      // output line: with it, it must fit, or the output would not read.
      {"LineCommentAtTheEndOfTheInputFitsWithItsNewline",
       {{}, "//" + std::string(1020, 'c')}, "//" + std::string(1020, 'c') + "\n", "", 0},
      {"LineCommentAtTheEndOfTheInputTooLongWithItsNewline",
       {{}, "//" + std::string(1021, 'c')}, "", "pakto: Comment too long at #1\n", 1},

      // Symbols and literals of later dialects.
      {"SymbolsOfTwoCharactersAtRightLimit1", {{"-r1"}, "a+=b-=c*=d/=e**f><g<<h>>i(.j.)"},
       "a\n+=\nb\n-=\nc\n*=\nd\n/=\ne\n**\nf\n><\ng\n<<\nh\n>>\ni\n(.\nj\n.)\n",
       "", 0},
      {"AmpersandAndPercentNextToWords", {{}, "x := &begin + &17 - %1010 and y; z := x or %1"},
       "x:=&begin+&17-%1010 and y;z:=x or %1\n", "", 0},
      {"TwoLiteralsSideBySideKeepABlank", {{"-r1"}, "s := 'a' 'b' 'c'"},
       "s\n:=\n'a'\n'b'\n'c'\n", "", 0},
      {"TwoLiteralsSideBySide", {{}, "s := 'a' 'b'"}, "s:='a' 'b'\n", "", 0},

      // Notes after the final "end.".
      {"NotesAfterTheFinalEnd",
       {{}, "program p;\nbegin\nEND.\n...I tried, and it didn't work.\n"
            "asm was fun { never closed\n"},
       "program p;begin END.\n...I tried,and it didn't work.asm was fun { never closed\n",
       "", 0},
      {"NotesWithAnUnclosedComment", {{"-r20"}, "end. { note\nit's over"},
       "end.\n{ note\nit's over\n", "", 0},
      {"TwoUnitsInOneStream",
       {{}, "unit a;\ninterface\nimplementation\nend.\nunit b;\ninterface\n"
            "implementation\nend.\n"},
       "unit a;interface implementation end.\nunit b;interface implementation end.\n", "", 0},
      {"QuoteBeforeTheFinalEndIsStillAFault", {{}, "end;\nit's"}, "",
       "pakto: EOF in string at #2\n", 1},

      // A newline never adds an empty line of its own.
      {"CommentLineWiderThanTheRightLimit", {{"-r20"}, "x := 1; { a long comment piece here\n more }\n"},
       "x        :=       1;\n{ a long comment piece here\n more }\n", "", 0},
      {"WideCommentLineBeforeAnEmptyOne", {{"-r10"}, "{ a long comment\n\n}"},
       "{ a long comment\n\n}\n", "", 0},

      // Modula-2: nested comments, pragmas and reals that end in their ".".
      {"ModulaNestingPragmasAndRealsAtRightLimit1",
       {{"-m", "-r1"}, "(* one (* two (* three *) two *) one *) <* INLINE *> r = 1.E5 + 2. ;"},
       "(* one (* two (* three *) two *) one *)\n<*\nINLINE\n*>\nr\n=\n1.E5\n+\n2.\n;\n",
       "", 0},
      {"ModulaNestedCommentLeftOpen", {{"-m"}, "(* (* *)\nx"}, "(* (* *)\n",
       "pakto: EOF in comment at #2\n", 1},

      // Output that cannot be written.
      {"FullOutputIsReported", {{}, "x := 1", {}, {}, "", "/dev/full"}, "",
       "pakto: can't write standard output\n", 1},
      {"FullOutputOnTheFatalPath", {{"-r1"}, "x := 1 '", {}, {}, "", "/dev/full"}, "",
       "pakto: EOF in string at #1\npakto: can't write standard output\n", 1},


      // Bytes and identifiers.
      {"NulIsASymbolAndIsPrinted", {{}, std::string("a\0b;", 4)},
       std::string("a\0b;\n", 5), "", 0},
      {"NulInsideCommentsAndStringsIsCopied",
       {{}, std::string("s := 'a\0b'; { c\0d } x", 21)},
       std::string("s:='a\0b';{ c\0d }x\n", 18), "", 0},
      {"UnderscoreBeginsAnIdentifier", {{}, "var _x: record _type: integer end;"},
       "var _x:record _type:integer end;\n", "", 0},
      {"ModulaKeepsHashOffTheLineStart", {{"-m", "-r8"}, "IF abcdef\n# b THEN"},
       "IF\nabcdef#b\nTHEN\n", "", 0},
      {"ModulaKeepsLessGreaterTogether", {{"-m", "-r8"}, "IF abcd <> b THEN"},
       "IF  abcd\n<>b THEN\n", "", 0},

      // The tokens of later dialects stay whole: "#&" and "#%" character
      // codes, "@@", "...", identifiers with bytes from 0x80 up (widths count
      // bytes), strings of many lines; Modula-2 reads none of them.
      {"OctalAndBinaryCodesAtRightLimit1", {{"-r1"}, "s := #&101; t := #%1000001;"},
       "s\n:=\n#&101\n;\nt\n:=\n#%1000001\n;\n", "", 0},
      {"OctalAndBinaryCodesAtRightLimit5", {{"-r5"}, "s := #&101; t := #%1000001;"},
       "s  :=\n#&101\n; t:=\n#%1000001\n;\n", "", 0},
      {"OctalAndBinaryCodesAtTheDefaults", {{}, "s := #&101 + #%1000001 + #$41;"},
       "s:=#&101+#%1000001+#$41;\n", "", 0},
      // A literal behind a prefix ends where its digits end, and a word
      // right behind it is the next token, which keeps its blank.
      {"PrefixedLiteralsBeforeWordsAtTheDefaults",
       {{}, "s := 'a'#13abc + %12x + #$FFG + &x1 + #&17y + # z;"},
       "s:='a'#13 abc+%12 x+#$FF G+&x1+#&17 y+#z;\n", "", 0},
      {"OctalAndBinaryCodesStripped", {{"-s"}, "s := {c} #&101 (*d*) #%1000001;"},
       "s:=#&101#%1000001;\n", "", 0},
      {"OctalAndBinaryCodesWithBlankLinesAndComments",
       {{"-b", "-c"}, "s := #&101;\n\n\n{ c }\nt := #%1; { d }"},
       "s:=#&101;\n\n{ c }t:=#%1;{ d }\n", "", 0},
      {"OctalAndBinaryCodesAreThreeTokensInModula", {{"-m", "-r1"}, "s := #&101;"},
       "s\n:=#\n&\n101\n;\n", "", 0},  // "#" never begins a Modula-2 line
      {"DoubleAtAtRightLimit1", {{"-r1"}, "x := @@f;"}, "x\n:=\n@@\nf\n;\n", "", 0},
      {"DoubleAtAtRightLimit6", {{"-r6"}, "x := @@f;"}, "x:=@@f\n;\n", "", 0},
      {"DoubleAtAtTheDefaults", {{}, "p := @@listen_fds; q := @ @r;"},
       "p:=@@listen_fds;q:=@ @r;\n", "", 0},
      {"DoubleAtStripped", {{"-s", "-r8"}, "p := @{x}@f; q := @@ { y } g;"},
       "p:=@ @f;\nq:=@@g;\n", "", 0},
      {"DoubleAtIsTwoTokensInModula", {{"-m", "-r1"}, "x := @@f;"}, "x\n:=\n@\n@\nf\n;\n", "", 0},
      {"VariadicMarkerAtRightLimit1", {{"-r1"}, "procedure printf(fmt: pchar; ...); external;"},
       "procedure\nprintf\n(\nfmt\n:\npchar\n;\n...\n)\n;\nexternal\n;\n", "", 0},
      {"VariadicMarkerAtRightLimit40", {{"-r40"}, "procedure printf(fmt: pchar; ...); external;"},
       "procedure printf(fmt:pchar;...);external\n;\n", "", 0},
      {"VariadicMarkerWithBlankLinesAndComments", {{"-b", "-c", "-s"}, "f(a,\n\n\n{x}...);"},
       "f(a,\n\n...);\n", "", 0},
      {"RangeAndDotStayApart", {{}, "a := .. . ; b := ..{c}.;"}, "a:=.. .;b:=..{c}.;\n", "", 0},
      {"RangeAndDotStayApartStripped", {{"-s"}, "b := ..{c}.;"}, "b:=.. .;\n", "", 0},
      {"VariadicMarkerIsTwoTokensInModula", {{"-m", "-r1"}, "a ... b"}, "a\n..\n.\nb\n", "", 0},
      {"Utf8IdentifiersKeepTheirBlanks", {{}, "var Ärger: Integer; begin Ärger := 1 end."},
       "var Ärger:Integer;begin Ärger:=1 end.\n", "", 0},
      {"Utf8IdentifiersAtRightLimit14", {{"-r14"}, "var Größe: Integer; begin Größe := 1 end."},
       "var  Größe :\nInteger; begin\nGröße:=1 end\n.\n", "", 0},
      {"Utf8IdentifiersAtRightLimit1", {{"-r1"}, "Größe:=1;"}, "Größe\n:=\n1\n;\n", "", 0},
      {"Utf8IdentifiersStrippedAndCommentsPlaced",
       {{"-s", "-b", "-c"}, "Ärger{x}Größe;\n\n\n{ c }\nÄ := 1"}, "Ärger Größe;\n\nÄ:=1\n",
       "", 0},
      {"CodePageBytesAreWordBytes", {{}, "x := \xE9t\xE9 + 12\xE9;"}, "x:=\xE9t\xE9+12 \xE9;\n", "", 0},
      {"HighBytesAreSymbolsInModula", {{"-m"}, "VAR Ärger: INTEGER;"}, "VARÄrger:INTEGER;\n", "", 0},
      {"BacktickStringAtRightLimit1", {{"-r1"}, "const s = `line1 \n  line2`; t = 1;"},
       "const\ns\n=\n`line1 \n  line2`\n;\nt\n=\n1\n;\n", "", 0},
      {"BacktickStringAtRightLimit20",
       {{"-r20"}, "const abc = 1; s = `line1 line2\n  line3`; t = 1;"},
       "const  abc = 1;  s =\n`line1 line2\n  line3`;t=1;\n", "", 0},
      {"BacktickStringAtTheDefaults", {{}, "const s = `a\nb`#13;"}, "const s=`a\nb`#13;\n", "", 0},
      {"BacktickStringWithBlankLinesAndComments",
       {{"-b", "-c"}, "const s = `a\n\nb`; { c }\nt = 1;"}, "const s=`a\n\nb`;{ c }t=1;\n", "", 0},
      {"BacktickStringStripped", {{"-s"}, "s := `{ a }\n(* b *)`; { c }"},
       "s:=`{ a }\n(* b *)`;\n", "", 0},
      {"BacktickIsASymbolInModula", {{"-m"}, "CONST s = `a\nb`;"}, "CONST s=`a b`;\n", "", 0},
      {"BacktickStringWithoutCloser", {{}, "x := 1;\ns := `abc\ndef"}, "",
       "pakto: EOF in string at #2\n", 1},
      {"TripleQuotedStringAtRightLimit1", {{"-r1"}, "s := '''\n    line 'one'\n    ''';"},
       "s\n:=\n'''\n    line 'one'\n    '''\n;\n", "", 0},
      {"TripleQuotedStringAtRightLimit10", {{"-r10"}, "s := '''  \n  ab\n  '''; t := 'x';"},
       "s:='''  \n  ab\n  '''; t:=\n'x';\n", "", 0},
      {"TripleQuotedStringStripped", {{"-s", "-b"}, "s := '''\n  { a }\n\n\n  '''; { gone }"},
       "s:='''\n  { a }\n\n\n  ''';\n", "", 0},
      {"TripleQuotedStringWithoutCloser", {{}, "x := 1;\ns := '''\n  ab\n  '' ;\n"}, "",
       "pakto: EOF in string at #2\n", 1},
      {"TripleQuotesInModula", {{"-m"}, "s := '''\n"}, "", "pakto: string across lines at #1\n", 1},

      // Free Pascal's nested comments.
      {"NestedCommentsStrippedInObjfpcMode",
       {{"-s"}, "{$mode objfpc}\nx := 1; (* outer (* inner *) still comment *) y := 2;"},
       "{$mode objfpc}x:=1;y:=2;\n", "", 0},
      {"NestedCommentsStrippedFromTheStart",
       {{"--nested", "-s"}, "(* outer (* inner *) still comment *) y := 2;"}, "y:=2;\n", "", 0},
      {"NestedCommentsAtRightLimit1", {{"--nested", "-r1"}, "{ a { b }\n c } x (* d (* e *) *)"},
       "{ a { b }\n c }\nx\n(* d (* e *) *)\n", "", 0},
      {"NestedCommentsWithBlankLinesAndComments",
       {{"--nested", "-b", "-c"}, "x;\n\n\n{ a { b }\n\n c } y"}, "x;\n\n{ a { b }\n\n c }y\n", "",
       0},
      {"NestedCommentHoldingAQuote", {{}, "{$MODE ObjFPC} { a { b } it's } x;\n"},
       "{$MODE ObjFPC}{ a { b } it's }x;\n", "", 0},
      {"FlatCommentHoldingAQuote", {{}, "{ a { b } it's } x;\n"}, "",
       "pakto: string across lines at #1\n", 1},
      {"FlatCommentsHoldingTheirOpenerStayUnderStrip",
       {{"-s"}, "(* outer (* inner *) still comment *) y := 2;"},
       "(* outer (* inner *)still comment*)y:=2;\n", "", 0},
      {"AnotherModeReadsCommentsFlat", {{"--nested", "-s"}, "{$mode delphi} { a { b } x"},
       "{$mode delphi}{ a { b }x\n", "", 0},
      {"NestedIsNoOptionLetter", {{"--nest"}, "x"}, "", "pakto: unrecognized option '--nest'\n" + USAGE, 1},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// e2e_case. Without it a failing test would show its parameter as a dump of the struct's raw bytes
// in place of the row's name.
void PrintTo(const e2e_case& c, std::ostream* os) { *os << c.name; }

// Holds nothing of its own: it only ties the row type to the test body, and GoogleTest makes a new
// object for every row.
class EndToEnd : public testing::TestWithParam<e2e_case> {};

// The one body that every row runs through. What is special about a case belongs in its row; a
// check that needs more than exact text and status gets a test of its own, as further down.
TEST_P(EndToEnd, Case) {
  // A reference is enough, since GoogleTest keeps the parameter alive for as long as the test
  // runs.
  const e2e_case& c = GetParam();
  // The binary runs once and all three checks look at that one result, so they can't disagree
  // because of two different runs.
  outcome got = run_pakto(c.how);
  // EXPECT and not ASSERT, here and below, so that a failing row shows wrong output, message and
  // status together; the message often explains the output. Comparing std::string objects also
  // covers zero bytes and whatever stands behind them.
  EXPECT_EQ(got.out, c.out);
  // Checked in successful runs as well. The order of several messages counts too: on a fatal error
  // with a full output, the diagnostic comes before the report that standard output can't be
  // written.
  EXPECT_EQ(got.err, c.err);
  // Needed besides the text: a run can print everything it should and still return the wrong
  // status to a build script.
  EXPECT_EQ(got.status, c.status);
}

// The tests are called Table/EndToEnd.Case/ followed by the row's name, so a single row can be run
// with --gtest_filter=Table/EndToEnd.Case/RightLimitHex. GoogleTest calls cases() when it
// registers the tests, after the string constants above have been set up.
INSTANTIATE_TEST_SUITE_P(Table, EndToEnd, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<e2e_case>& info) {
                           // Without this function the rows would be numbered, and a row put in
                           // the middle would rename all those after it.
                           return std::string(info.param.name);
                         });

// The first failed write stops the run: the rest of a large input is not
// read, nor the next operand (which would stop the run with a diagnostic).
TEST(Output, FirstFailedWriteStopsTheRun) {
  // Grows by a line of 34 bytes until it holds at least 8 MiB: 246724 lines, 8388616 bytes. That
  // is far more than any reading ahead would take, so a run that stops early can be told from one
  // that reads to the end.
  std::string big;
  while (big.size() < 8 * 1024 * 1024) big += "x := x + 1; { count } writeln(x);\n";
  // Writing to /dev/full fails with "no space left on device". Standard input is named first and
  // b.pas second, and b.pas holds only an open brace: if the run went on to it, it would add a
  // message about the end of the file in a comment.
  outcome got = run_pakto({{"-r40", "-", "b.pas"}, big, {{"b.pas", "{"}}, {}, "", "/dev/full"});
  // The exact text proves two things: the failure is reported once, and b.pas was never formatted,
  // because its diagnostic is missing.
  EXPECT_EQ(got.err, "pakto: can't write standard output\n");
  // This alone would prove little, as the diagnostic for b.pas would end the run with 1 as well;
  // it counts together with the message above.
  EXPECT_EQ(got.status, 1);
  // The bound is loose on purpose. The program may have taken in several blocks, and more may wait
  // in buffers, before the first write fails; but a run that didn't stop would come to more than 8
  // MiB, eight times the bound.
  EXPECT_LT(got.stdin_read, 1024 * 1024);
}

// A character string longer than the open line can hold comes out whole, on
// a line of its own, as it would from a line without bounds: the first line
// is the one a short string gives.
TEST(CompositeStrings, LongerThanAnyLineStayWhole) {
  // Each part is 10 bytes, a quoted piece and two character codes with nothing between them, so
  // any number of parts still reads as one single character string.
  auto composite = [](int parts) {
    std::string s;
    for (int i = 0; i < parts; ++i) s += "'ab'#13#10";
    return s;
  };
  // Built once and used at both limits. The whole string has to come back without a blank or a
  // newline in it, which is why it is compared as one piece below.
  const std::string big = composite(100000);  // 1 MB
  // The two ends: at 1 every token stands on its own line, at 78 the tokens around the string
  // share lines. The string is wider than either limit.
  for (const char* limit : {"-r1", "-r78"}) {
    // Names the limit in a failure message, which otherwise would not tell the two rounds apart.
    SCOPED_TRACE(limit);
    // The measure for the long run, in place of expected text written out by hand: 100 parts are
    // 1000 bytes, already wider than both limits, so the string stands apart from its neighbours
    // just as the long one should.
    outcome small = run_pakto({{limit}, "const S = " + composite(100) + ";\nbegin end.\n"});
    // What is printed before the string. At -r1 that is "const", "S" and "=", each on its own
    // line; at -r78 it is one line with whatever filling the limit asks for.
    std::string first = small.out.substr(0, small.out.find(composite(100)));
    // What follows the string, from the line break or the semicolon on. If the short string did
    // not come out whole, find gives npos, `first` is then the entire output and this position
    // lies past its end: substr throws std::out_of_range and the test fails here instead of
    // comparing against nonsense.
    std::string tail = small.out.substr(first.size() + composite(100).size());
    // The same program but for the length of the string, so any other difference in the output
    // comes from how the long string is handled.
    outcome got = run_pakto({{limit}, "const S = " + big + ";\nbegin end.\n"});
    // Not an ASSERT: the size printed by the next check helps to see where a failed run stopped.
    EXPECT_EQ(got.status, 0);
    // Compared with == inside EXPECT_TRUE because EXPECT_EQ would print both texts, about a
    // megabyte each, when they differ. The size is given in their place: too large points to added
    // blanks or breaks, too small to lost parts.
    EXPECT_TRUE(got.out == first + big + tail) << "output of " << got.out.size() << " bytes";
  }
}

// A character string made of parts stays whole at every right limit: the
// compiler accepts no blank or line break between its parts.
TEST(CompositeStrings, StayWholeAtEveryRightLimit) {
  // The parts mix quoted pieces, "#" codes and "^" codes, in the orders in which one can follow
  // another, so a break allowed between any of these kinds would show. They must be spelled
  // exactly as in the program below, since they are looked for as plain text.
  const char* parts[] = {"'Hello'#13#10'World'", "#$1B'[0m'", "'x'^M^J", "^R#0",
                         "#13#10"};
  // Every string stands right after a ":=" and is followed by a semicolon, an operator or a word,
  // so breaks are wanted close to it on both sides. Compacted, the program is 78 columns wide:
  // limits from 78 up take it on one line, and all lower ones have to break it somewhere.
  std::string program = "begin s := 'Hello'#13#10'World'; t := #$1B'[0m' + s; "
                        "u := 'x'^M^J; v := ^R#0; w := #13#10 end.";
  // Trying every limit moves the end of the line over every place in the program, the joints
  // between the parts included. Below 20 the limit is narrower than the longest string,
  // 'Hello'#13#10'World', which must then stand wider than the limit and not be cut.
  for (int limit = 1; limit <= 80; ++limit) {
    // The value is attached to the letter, as in -r17, so each run has a single argument and reads
    // the program from standard input.
    outcome got = run_pakto({{"-r" + std::to_string(limit)}, program});
    // An ASSERT, to stop at the first limit that fails: the searches below would only add up to
    // five more messages for each of the limits after it.
    ASSERT_EQ(got.status, 0);
    // Only the strings are looked for and not the whole output, whose line breaks and filling
    // change with every limit. The message names the string and the limit, which is all that is
    // needed to repeat the run.
    for (const char* part : parts)
      EXPECT_NE(got.out.find(part), std::string::npos) << part << " at -r" << limit;
  }
}

// Under -s the pieces of a comment are held until the comment ends; one
// that comes to more than 65536 bytes is kept whole, held pieces and rest.
TEST(StripComments, CommentsHeldOverTheLimitAreKept) {
  // Makes a comment of exactly `bytes` bytes, both braces counted, spread over many lines so that
  // it reaches the program in many pieces. It needs at least 2, the size of an empty "{}".
  auto comment_of = [](std::size_t bytes) {
    // The opening brace counts towards the first line's width but not towards its 60 bytes.
    std::string text = "{";
    // The 1 keeps room for the closing brace. While the loop runs there is at least one byte to
    // fill, so the subtraction in the next line can't wrap around.
    while (text.size() + 1 < bytes) {
      // The length of a line with its newline: 60, or what is left for the last one. For 65536
      // bytes there are 65534 to fill, 1092 lines of 60 and one of 14. The type is spelled out for
      // std::min because a plain 60 is an int and would not match std::size_t.
      std::size_t line = std::min<std::size_t>(bytes - 1 - text.size(), 60);
      // One byte goes to the newline, so a rest of 1 gives an empty line and the size still comes
      // out right. Behind "a:=1;" the first line is 65 columns wide, which fits the default limit,
      // so no filling gets into the expected output.
      text += std::string(line - 1, 'c') + "\n";
    }
    // The brace stands at the start of a line of its own, and the code after the comment follows
    // it directly.
    return text + "}";
  };
  // The two sides of the limit: 65536 bytes may still be dropped, one more may not. The braces
  // make both values std::size_t, the type the lambda takes.
  for (std::size_t bytes : {std::size_t{65536}, std::size_t{65537}}) {
    // Tells the two sizes apart in a failure message.
    SCOPED_TRACE(bytes);
    // Kept because it is needed twice, in the input and, for the larger size, unchanged in the
    // expected output.
    const std::string comment = comment_of(bytes);
    // Guards the helper and not the program: if it were off by one byte, both sizes could fall on
    // the same side of the limit and the test would say nothing about it.
    ASSERT_EQ(comment.size(), bytes);
    // Code stands on both sides, so the output also shows that the text after the comment is read
    // on correctly, whether the comment was dropped or let through.
    outcome got = run_pakto({{"-s"}, "a := 1; " + comment + " b := 2;"});
    // Going over the limit is no error: the comment is kept and the run still succeeds.
    EXPECT_EQ(got.status, 0);
    // The larger comment must come back complete, with the pieces that were already held in front
    // of the rest, in order and none missing or doubled. Only the blanks around it go, since a
    // brace comment needs none beside a semicolon or a word. The smaller one leaves nothing
    // behind, not even a line break.
    EXPECT_EQ(got.out, bytes > 65536 ? "a:=1;" + comment + "b:=2;\n" : "a:=1;b:=2;\n");
  }
}

// Takes the example from the source tree, so an edit that makes it unreadable for the program is
// noticed.
TEST(Example, ShippedExampleFormatsCleanly) {
  // EXAMPLES_DIR has to be defined by the build as a string literal, since it is joined to the
  // file name at compile time.
  outcome got = run_pakto({{EXAMPLES_DIR "/hello.pas"}});
  // Also fails when the file has been moved or renamed, with the message that it can't be read.
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.status, 0);
  // The text itself is not compared, so the example can be changed freely. This check is needed
  // because an empty file would pass the two above: it prints nothing and ends with 0.
  EXPECT_FALSE(got.out.empty());
}

}  // namespace
