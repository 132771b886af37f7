// End-to-end cases of the source maps (--map, -o DIR --map) and of
// --translate: standard output, standard error, the exit status and the
// files the run leaves. The expected maps are worked out by hand from the
// format: a segment a token, "," between segments and ";" after a line,
// each field the difference from the one before, in Base64 VLQ (A=0, C=1,
// D=-1, E=2, G=3, N=-6).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "run_binary.h"

namespace {

using pakto_e2e::invocation;
using pakto_e2e::outcome;
using pakto_e2e::run_pakto;

struct map_case {
  const char* name;
  invocation how;
  std::string out;
  std::string err;
  int status;
  // Files the run must leave, with their content; "" as the content: the
  // file must not be there.
  std::map<std::string, std::string> files;
};

std::string map_text(const std::string& file, const std::string& sources,
                     const std::string& mappings) {
  return "{\"version\":3,\"file\":\"" + file + "\",\"sources\":[" + sources +
         "],\"names\":[],\"mappings\":\"" + mappings + "\"}\n";
}

// "a := 1;" and "b := 2;" on two lines come out as "a:=1;b:=2;".
const std::string TWO_LINES = "a := 1;\nb := 2;\n";
const std::string TWO_LINES_MAPPINGS = "AAAA,CAAE,EAAG,CAAC,CACN,CAAE,EAAG,CAAC;";
const std::string TWO_LINES_MAP = map_text("x.min.pas", "\"x.pas\"", TWO_LINES_MAPPINGS);

// The map of a.pas "a;" and b.pas "b;" on two output lines.
const std::string TWO_FILES_MAPPINGS = "AAAA,CAAC;ACAD,CAAC;";

std::vector<map_case> cases() {
  return {
      // --map=FILE: the map of standard output.
      {"MapOfStandardInput",
       {{"--map=x.min.pas.map"}, TWO_LINES},
       "a:=1;b:=2;\n", "", 0,
       {{"x.min.pas.map", map_text("x.min.pas", "\"-\"", TWO_LINES_MAPPINGS)}}},
      {"MapOfAFile",
       {{"--map=x.min.pas.map", "x.pas"}, "", {{"x.pas", TWO_LINES}}},
       "a:=1;b:=2;\n", "", 0, {{"x.min.pas.map", TWO_LINES_MAP}}},
      {"MapOfTwoFilesNamesBoth",
       {{"--map=all.map", "a.pas", "b"}, "", {{"a.pas", "a;"}, {"b.pas", "b;"}}},
       "a;\nb;\n", "", 0, {{"all.map", map_text("all", "\"a.pas\",\"b\"", TWO_FILES_MAPPINGS)}}},
      // A continued comment line begins a segment at its line's start; the
      // blanks of justification have none.
      {"MapOfACommentOverTwoLines",
       {{"--map=c.map"}, "x := 1; { one\n  two } y := 2;"},
       "x:=1;{ one\n  two }y:=2;\n", "", 0,
       {{"c.map", map_text("c", "\"-\"", "AAAA,CAAE,EAAG,CAAC,CAAE;AACR,OAAQ,CAAE,EAAG,CAAC;")}}},
      {"MapNameWithoutMapSuffixDescribesNoFile",
       {{"--map=m", "x.pas"}, "", {{"x.pas", TWO_LINES}}},
       "a:=1;b:=2;\n", "", 0, {{"m", map_text("-", "\"x.pas\"", TWO_LINES_MAPPINGS)}}},
      {"MapOfNoTokens", {{"--map=e.map"}, ""}, "", "", 0,
       {{"e.map", map_text("e", "\"-\"", "")}}},
      // Stripped comments map to nothing; the token after one is mapped.
      {"MapUnderStripLeavesOutTheComment",
       {{"-s", "--map=s.map"}, "a { gone } b"},
       "a b\n", "", 0, {{"s.map", map_text("s", "\"-\"", "AAAA,EAAW;")}}},
      // A comment held until a later line shows it stays: its pieces are
      // mapped where each began.
      {"MapUnderStripOfAHeldComment",
       {{"-s", "--map=h.map"}, "x; { first\n copyright } y"},
       "x;{ first\n copyright }y\n", "", 0,
       {{"h.map", map_text("h", "\"-\"", "AAAA,CAAC,CAAE;AACH,YAAa;")}}},
      // An assembler line is squeezed: each piece after a squeezed run
      // has a segment of its own.
      {"MapOfASqueezedAssemblerLine",
       {{"--map=a.map"}, "asm\n  mov   ax,\tbx\nend;"},
       "asm mov ax, bx\nend;\n", "", 0,
       {{"a.map", map_text("a", "\"-\"", "AAAA,IACE,IAAM,IAAI;AACZ,GAAG;")}}},
      // The lines between two tokens: a newline 64 bytes or more from the
      // start of the input ("b" on line 2, 62 columns left of ";": 9D), and
      // two newlines before a string ("'x'" two lines on: E).
      {"MapOfATokenBehindAFarNewline",
       {{"--map=n.map"}, "a" + std::string(61, ' ') + ";   \nb;"},
       "a;b;\n", "", 0, {{"n.map", map_text("n", "\"-\"", "AAAA,CAA8D,CAC9D,CAAC;")}}},
      {"MapOfAStringBehindEmptyLines",
       {{"--map=e.map"}, "a;\n\n'x';"},
       "a;'x';\n", "", 0, {{"e.map", map_text("e", "\"-\"", "AAAA,CAAC,CAED,GAAG;")}}},
      // A literal of many lines begins on its first line; each line it
      // goes on in is an output line whose start maps to its input line's
      // start ("L": 5 columns back, "pB": 20), and the tokens behind it
      // are mapped from its last line.
      {"MapOfABacktickStringOfTwoLines",
       {{"--map=b.map"}, "s := `a\n b`; x"},
       "s:=`a\n b`;x\n", "", 0,
       {{"b.map", map_text("b", "\"-\"", "AAAA,CAAE,EAAG;AACL,GAAG,CAAE;")}}},
      // An empty line of a comment is an empty output line, which its
      // segment begins ("H": 3 columns back).
      {"MapOfACommentWithAnEmptyLine",
       {{"--map=e.map"}, "x; { a\n\n b } y"},
       "x;{ a\n\n b }y\n", "", 0,
       {{"e.map", map_text("e", "\"-\"", "AAAA,CAAC,CAAE;AACH;AACA,IAAK;")}}},
      {"MapOfATripleQuotedLiteral",
       {{"--map=t.map"}, "{$mode delphi} s := '''\n  a\n  '''; x"},
       "{$mode delphi}s:='''\n  a\n  ''';x\n", "", 0,
       {{"t.map", map_text("t", "\"-\"", "AAAA,cAAe,CAAE,EAAG;AACpB;AACA,KAAK,CAAE;")}}},
      // A line broken at the right limit: the tokens of the second are
      // mapped as those of the first ("c" a line down, 6 columns left: N).
      {"MapOfABrokenLine",
       {{"-r10", "--map=r.map"}, TWO_LINES + "c := 3;\nd := 4;\n"},
       "a:=1;b:=2;\nc:=3;d:=4;\n", "", 0,
       {{"r.map", map_text("r", "\"-\"", "AAAA,CAAE,EAAG,CAAC,CACN,CAAE,EAAG,CAAC;"
                                         "AACN,CAAE,EAAG,CAAC,CACN,CAAE,EAAG,CAAC;")}}},
      // Malformed input: the lines printed before it are in the map.
      {"MapOfARunStoppedByMalformedInput",
       {{"-r3", "--map=m.map"}, "ab;\ncd;\nef { open"},
       "ab;\n", "pakto: EOF in comment at #3\n", 1,
       {{"m.map", map_text("m", "\"-\"", "AAAA,EAAE;")}}},

      // The map is all or nothing.
      {"MapThatCannotBeWrittenStopsTheRun",
       {{"--map=f/x.map"}, "a;", {{"f", ""}}},
       "", "pakto: can't write f/x.map: Not a directory\n", 1, {{"f", ""}}},
      {"MapOverAnInputIsRefused",
       {{"--map=x.pas", "x.pas"}, "", {{"x.pas", "a;"}}},
       "", "pakto: won't write over the input x.pas\n", 1, {{"x.pas", "a;"}}},
      {"NoMapWhenStandardOutputFails",
       {{"--map=x.map"}, "a;", {}, {}, "", "/dev/full"},
       "", "pakto: can't write standard output\n", 1, {{"x.map", ""}}},

      // Options and their mistakes.
      {"MapWithoutANameIsRefused", {{"--map"}, "a;"}, "",
       "pakto: --map needs a file name: --map=FILE\n", 1, {}},
      {"MapWithAnEmptyNameIsRefused", {{"--map="}, "a;"}, "",
       "pakto: --map needs a file name: --map=FILE\n", 1, {}},
      {"MapWithANameUnderTreeModeIsRefused",
       {{"-o", "out", "--map=x.map", "x.pas"}, "", {{"x.pas", "a;"}}}, "",
       "pakto: under -o, --map takes no file name: each map goes beside its output\n", 1, {}},
      {"TranslateWithoutAMapIsRefused", {{"--translate="}, ""}, "",
       "pakto: --translate needs a map: --translate=MAP[,MAP...]\n", 1, {}},
      {"TranslateWithAnOperandIsRefused",
       {{"--translate=x.map", "x.pas"}, "", {{"x.map", TWO_LINES_MAP}}}, "",
       "pakto: --translate reads standard input, not x.pas\n", 1, {}},
      {"TranslateWithAMissingMap", {{"--translate=no.map"}, "x"}, "",
       "pakto: can't read no.map\n", 1, {}},

      // Tree mode: NAME.map beside each output, its source named from the
      // map's folder.
      {"TreeMapBesideTheOutput",
       {{"-o", "out", "--map", "src"}, "", {{"src/x.pas", TWO_LINES}}, {"src"}},
       "", "", 0,
       {{"out/x.pas", "a:=1;b:=2;\n"},
        {"out/x.pas.map", map_text("x.pas", "\"../src/x.pas\"", TWO_LINES_MAPPINGS)}}},
      {"TreeMalformedFileLeavesNoMap",
       {{"-o", "out", "--map", "x.pas"}, "", {{"x.pas", "a { open"}}},
       "", "pakto: x.pas:1: EOF in comment\npakto: 1 of 1 files failed\n", 1, {{"out/x.pas", ""}, {"out/x.pas.map", ""}}},

      // --translate: each convention, in its own columns.
      {"TranslateFpcLocations",
       {{"--translate=x.min.pas.map"},
        "x.min.pas(1,6) Error: Identifier not found \"b\"\n"
        "x.min.pas(1) Fatal: There were 1 errors compiling module, stopping\n",
        {{"x.min.pas.map", TWO_LINES_MAP}, {"x.min.pas", "a:=1;b:=2;\n"}, {"x.pas", TWO_LINES}}},
       "x.pas(2,1) Error: Identifier not found \"b\"\n"
       "x.pas(1) Fatal: There were 1 errors compiling module, stopping\n", "", 0, {}},
      {"TranslateGccLocations",
       {{"--translate=x.min.pas.map"},
        "x.min.pas:1:9: error: no such thing\nx.min.pas:1: note: here\n",
        {{"x.min.pas.map", TWO_LINES_MAP}, {"x.min.pas", "a:=1;b:=2;\n"}, {"x.pas", TWO_LINES}}},
       "x.pas:2:6: error: no such thing\nx.pas:1: note: here\n", "", 0, {}},
      {"TranslateBacktraceLines",
       {{"--translate=x.min.pas.map"}, "  $0000000000401125  main,  line 1 of x.min.pas\n",
        {{"x.min.pas.map", TWO_LINES_MAP}, {"x.pas", TWO_LINES}}},
       "  $0000000000401125  main,  line 1 of x.pas\n", "", 0, {}},
      // gcc counts a tab to the next multiple of 8, a UTF-8 character as
      // one column, fpc counts bytes: the "b" behind a tab and an "é" is
      // gcc's column 10 and fpc's 4; the output's "b" is gcc's 6, fpc's 7.
      {"TranslateGccColumnsInItsOwnUnits",
       {{"--translate=x.min.pas.map"}, "x.min.pas:1:6: error: b\nx.min.pas(1,7) b\n",
        {{"x.min.pas.map", map_text("x.min.pas", "\"x.pas\"", "AAAA,MACG;")},
         {"x.min.pas", "\xC3\xA9:=1;b\n"},
         {"x.pas", "\xC3\xA9:=1;\n\t\xC3\xA9" "b\n"}}},
       "x.pas:2:10: error: b\nx.pas(2,4) b\n", "", 0, {}},
      // Text that names no mapped output passes byte for byte, the end of
      // its last line too.
      {"TranslatePassesOtherTextAsItIs",
       {{"--translate=x.min.pas.map"},
        "y.pas(1,2) Error: elsewhere\nx.min.pas(9,1) past the end\n(1,2) x.min.pas:: no line\r\nlast",
        {{"x.min.pas.map", TWO_LINES_MAP}}},
       "y.pas(1,2) Error: elsewhere\nx.min.pas(9,1) past the end\n(1,2) x.min.pas:: no line\r\nlast",
       "", 0, {}},
      // A message names the output by its path, or by its name alone.
      {"TranslateFindsTheOutputByItsName",
       {{"--translate=maps/x.min.pas.map"}, "/elsewhere/x.min.pas(1,1) Error\n",
        {{"maps/x.min.pas.map", TWO_LINES_MAP}}, {"maps"}},
       "x.pas(1,1) Error\n", "", 0, {}},
      // A folder of maps, as tree mode leaves it.
      {"TranslateThroughAFolderOfMaps",
       {{"--translate=out"}, "out/x.pas(1,6) Error\n",
        {{"out/x.pas.map", map_text("x.pas", "\"../src/x.pas\"", TWO_LINES_MAPPINGS)},
         {"src/x.pas", TWO_LINES}}, {"out", "src"}},
       "out/../src/x.pas(2,1) Error\n", "", 0, {}},

      // Malformed maps are refused, each with its reason.
      {"TranslateRefusesText",
       {{"--translate=bad.map"}, "", {{"bad.map", "not a map"}}}, "",
       "pakto: bad.map is no source map pakto can read: it is not JSON of the shape of a map\n",
       1, {}},
      {"TranslateRefusesAnotherRevision",
       {{"--translate=bad.map"}, "",
        {{"bad.map", "{\"version\":2,\"file\":\"x\",\"sources\":[],\"mappings\":\"\"}"}}}, "",
       "pakto: bad.map is no source map pakto can read: it is not of revision 3\n", 1, {}},
      {"TranslateRefusesAMapWithoutMappings",
       {{"--translate=bad.map"}, "", {{"bad.map", "{\"version\":3,\"file\":\"x\",\"sources\":[]}"}}},
       "",
       "pakto: bad.map is no source map pakto can read: it lacks one of version, file, sources "
       "and mappings\n",
       1, {}},
      {"TranslateRefusesABadDigit",
       {{"--translate=bad.map"}, "", {{"bad.map", map_text("x", "\"a\"", "AA*A")}}}, "",
       "pakto: bad.map is no source map pakto can read: the mappings hold a byte that is no "
       "Base64 digit\n",
       1, {}},
      {"TranslateRefusesACutField",
       {{"--translate=bad.map"}, "", {{"bad.map", map_text("x", "\"a\"", "AAAg")}}}, "",
       "pakto: bad.map is no source map pakto can read: a field of the mappings is cut short\n", 1,
       {}},
      {"TranslateRefusesAnUnlistedSource",
       {{"--translate=bad.map"}, "", {{"bad.map", map_text("x", "\"a\"", "ACAA")}}}, "",
       "pakto: bad.map is no source map pakto can read: a segment of the mappings names a "
       "source the map does not list\n",
       1, {}},
      {"TranslateRefusesTwoFieldSegments",
       {{"--translate=bad.map"}, "", {{"bad.map", map_text("x", "\"a\"", "AA")}}}, "",
       "pakto: bad.map is no source map pakto can read: a segment of the mappings has 2 fields\n",
       1, {}},
      {"TranslateRefusesACutMap",
       {{"--translate=bad.map"}, "", {{"bad.map", "{\"version\":3,\"file\":\"x"}}}, "",
       "pakto: bad.map is no source map pakto can read: a string of it is cut short\n", 1, {}},
      {"TranslateRefusesDeepNesting",
       {{"--translate=bad.map"}, "",
        {{"bad.map", "{\"x\":" + std::string(100, '[') + std::string(100, ']') + "}"}}},
       "", "pakto: bad.map is no source map pakto can read: it nests too deep\n", 1, {}},
  };
}

class MapEndToEnd : public testing::TestWithParam<map_case> {};

TEST_P(MapEndToEnd, Case) {
  const map_case& c = GetParam();
  outcome got = run_pakto(c.how);
  EXPECT_EQ(got.out, c.out);
  EXPECT_EQ(got.err, c.err);
  EXPECT_EQ(got.status, c.status);
  for (const auto& [name, content] : c.files) {
    auto found = got.files.find(name);
    if (content.empty() && name != "f") {
      EXPECT_TRUE(found == got.files.end()) << name << " should not be there";
    } else {
      ASSERT_TRUE(found != got.files.end()) << name << " is missing";
      EXPECT_EQ(found->second, content) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MapEndToEnd, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<map_case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
