// End-to-end cases of the tree mode (-o DIR): the built binary over small
// trees made in a fresh folder; its standard error and exit status byte for
// byte, and every file of the folder afterwards. Each output must be what
// the binary writes as a filter for its input alone (run again, on that
// file), with the input's permission bits; the inputs stay as they were,
// and no other file appears.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "run_binary.h"

namespace {

using pakto_e2e::invocation;
using pakto_e2e::outcome;
using pakto_e2e::run_pakto;

using file_list = std::vector<std::pair<std::string, std::string>>;

const std::string EXAMPLE =
    "program p; var i: integer; begin for i := 1 to 10 do writeln(i, ' ', i * i) end.\n";
// Blank lines, comments of every kind (one that nests in Free Pascal's own
// modes), a directive and a long line.
const std::string COMMENTED =
    "{$R+} unit u; { the unit }\n\ninterface\n\n\n(* a comment\n   of (* two *) lines *)\n"
    "procedure p(a, b: integer); // line comment\nimplementation\n"
    "procedure p(a, b: integer); begin if a > b then writeln('a is larger than b, ', a - b)"
    " else writeln('b is larger') end;\nend.\n";
const std::string MODULA =
    "MODULE m; (* nested (* comment *) *)\nCONST a = 0FFH; b = 17B;\n\n"
    "BEGIN IF a # b THEN x := \"it's\" END END m.\n";

struct tree_case {
  std::string name;
  invocation how;
  std::string err;
  int status;
  // Each output the run writes, by its path in the work folder, with the
  // input (a path there too) it must be the compacted form of.
  file_list outputs;
  // The options the same output comes from when the input is named alone.
  std::vector<std::string> filter_options = {};
};

// A source tree: files of every suffix at several depths, a file that is no
// source, a hidden folder and a hidden file, and a link to a folder.
invocation source_tree(std::vector<std::string> args) {
  invocation how{std::move(args)};
  how.directories = {"src", "src/x", "src/x/y", "src/.hidden"};
  how.files = {{"src/a.pas", EXAMPLE},        {"src/b.PP", COMMENTED},
               {"src/x/c.p", EXAMPLE},        {"src/x/y/d.inc", COMMENTED},
               {"src/x/e.lpr", EXAMPLE},      {"src/f.dpr", COMMENTED},
               {"src/g.Dpk", EXAMPLE},        {"src/m.mod", MODULA},
               {"src/n.def", MODULA},         {"src/notes.txt", "not a source"},
               {"src/.hidden/h.pas", EXAMPLE}, {"src/.i.pas", EXAMPLE}};
  how.links = {{"src/link", "x"}};
  return how;
}
const file_list PASCAL_OUTPUTS = {
    {"out/a.pas", "src/a.pas"},     {"out/b.PP", "src/b.PP"},     {"out/f.dpr", "src/f.dpr"},
    {"out/g.Dpk", "src/g.Dpk"},     {"out/x/c.p", "src/x/c.p"},   {"out/x/e.lpr", "src/x/e.lpr"},
    {"out/x/y/d.inc", "src/x/y/d.inc"}};

// A small tree: two files in two folders.
invocation small_tree(std::vector<std::string> args, file_list more = {}) {
  invocation how{std::move(args)};
  how.directories = {"src", "src/x"};
  how.files = {{"src/a.pas", EXAMPLE}, {"src/x/c.p", COMMENTED}};
  for (auto& f : more) how.files.push_back(f);
  return how;
}

template <typename T>
T with(T how, void (*change)(T&)) {
  change(how);
  return how;
}

std::vector<tree_case> cases() {
  std::vector<tree_case> list = {
      {"NestedFoldersEverySuffixNothingHiddenNoLinkedFolder",
       source_tree({"-o", "out", "src"}), "", 0, PASCAL_OUTPUTS},
      {"ModulaTakesModAndDef", source_tree({"-m", "-o", "out", "src"}), "", 0,
       {{"out/m.mod", "src/m.mod"}, {"out/n.def", "src/n.def"}}, {"-m"}},
      {"OutputFolderInsideTheWalkedFolder",
       with<invocation>(small_tree({"-o", "src/min", "src"},
                                  {{"src/min/old.pas", "left by an earlier run"}}),
                       [](invocation& h) { h.directories.push_back("src/min"); }),
       "pakto: warning: src/min/old.pas has no input any more\n", 0,
       {{"src/min/a.pas", "src/a.pas"}, {"src/min/x/c.p", "src/x/c.p"}}},
      {"OutputFolderMadeInAFolderNotYetWalked", small_tree({"-o", "src/x/min", "src"}), "", 0,
       {{"src/x/min/a.pas", "src/a.pas"}, {"src/x/min/x/c.p", "src/x/c.p"}}},
      {"MalformedFileAmongGoodOnes",
       small_tree({"-o", "out", "src"}, {{"src/b.pas", "x := 1;\n{ never closed"}}),
       "pakto: src/b.pas:2: EOF in comment\npakto: 1 of 3 files failed\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"UnclosedCommentAndAssemblerBlockNameTheLineTheyOpenedOn",
       small_tree({"-o", "out", "src"}, {{"src/b.pas", "x := 1;\n{ opened here\nstill\nand still\n"},
                                          {"src/c.pas", "begin\nasm\n mov ax, 1\n { a comment }\n"},
                                          {"src/d.pas", "begin asm\n mov ax, 1 (* open\n\n"}}),
       "pakto: src/b.pas:2: EOF in comment\npakto: src/c.pas:2: EOF in asm block\n"
       "pakto: src/d.pas:2: EOF in comment\npakto: 3 of 5 files failed\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"MalformedModulaNumber",
       with<invocation>(small_tree({"-m", "-o", "out", "src"}, {{"src/b.mod", "x := 1;\ny := 12AB;"},
                                                                {"src/c.mod", MODULA}}),
                        [](invocation& h) { h.files.erase(h.files.begin()); }),
       "pakto: src/b.mod:2: Invalid numeric format /12AB/ ('H' expected)\n"
       "pakto: 1 of 2 files failed\n", 1,
       {{"out/c.mod", "src/c.mod"}}, {"-m"}},
      {"UnreadableFile",
       with<invocation>(small_tree({"-o", "out", "src"}),
                        [](invocation& h) { h.links = {{"src/gone.pas", "nowhere"}}; }),
       "pakto: can't read src/gone.pas: No such file or directory\npakto: 1 of 3 files failed\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"ReadFailsHalfWay",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"src/b.pas", EXAMPLE}}),
                        [](invocation& h) {
                          h.failing_read_path = "src/b.pas";
                          h.failing_read_after = 20;
                        }),
       "pakto: can't read src/b.pas: Input/output error\npakto: 1 of 3 files failed\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"OutputFolderCannotBeWritten",
       small_tree({"-o", "file.txt", "src"}, {{"file.txt", "a file"}}),
       "pakto: can't write file.txt: Not a directory\n", 1, {}},
      {"NoOperand", small_tree({"-o", "out"}), "pakto: -o needs a file or folder to compact\n", 1,
       {}},
      {"StandardInputIsRefusedTheRestCompacted",
       small_tree({"-o", "out", "-", "src/a.pas", "/dev/stdin"}),
       "pakto: -o compacts files, not standard input: -\n"
       "pakto: -o compacts files, not standard input: /dev/stdin\n"
       "pakto: 2 of 3 files failed\n",
       1, {{"out/a.pas", "src/a.pas"}}},
      {"FileNamedTwice", small_tree({"-o", "out", "src/a.pas", "src/a.pas", "src", "./src"}),
       "pakto: warning: src/a.pas named more than once\n"
       "pakto: warning: src/a.pas named more than once\n"
       "pakto: warning: ./src named more than once\n",
       0, {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"FileLinkedToAnotherFile",
       with<invocation>(small_tree({"-o", "out", "src"}),
                        [](invocation& h) { h.links = {{"src/b.pas", "x/c.p"}}; }),
       "pakto: warning: src/x/c.p named more than once\n", 0,
       {{"out/a.pas", "src/a.pas"}, {"out/b.pas", "src/b.pas"}}},
      {"OperandsInTwoFolders",
       with<invocation>(small_tree({"-o", "out", "src", "lib"}),
                        [](invocation& h) {
                          h.directories.push_back("lib");
                          h.files.push_back({"lib/l.pas", COMMENTED});
                        }),
       "", 0,
       {{"out/src/a.pas", "src/a.pas"}, {"out/src/x/c.p", "src/x/c.p"},
        {"out/lib/l.pas", "lib/l.pas"}}},
      {"FileOperandsInTwoFolders", small_tree({"-o", "out", "src/x/c.p", "src/a.pas"}), "", 0,
       {{"out/x/c.p", "src/x/c.p"}, {"out/a.pas", "src/a.pas"}}},
      {"OutputFolderAboveTheInputs", small_tree({"-o", ".", "src/a.pas"}), "", 0,
       {{"a.pas", "src/a.pas"}}},
      // src/a.pas would go to x/src/a.pas, which the walk of x/src reads
      // later, and src/x/c.p to x/src/x/c.p, where the walk could meet it;
      // x/src/a.pas goes to x/x/src/a.pas.
      {"InputThatWouldBeOverwrittenLater",
       with<invocation>(small_tree({"-o", "x", "src", "x/src"}),
                        [](invocation& h) {
                          h.directories.insert(h.directories.end(), {"x", "x/src"});
                          h.files.push_back({"x/src/a.pas", COMMENTED});
                        }),
       "pakto: won't write over the input x/src/a.pas\n"
       "pakto: won't write x/src/x/c.p inside a folder being compacted\n"
       "pakto: 2 of 3 files failed\n",
       1, {{"x/x/src/a.pas", "x/src/a.pas"}}},
      {"WalkedFolderAsOutputFolder", small_tree({"-o", "src", "src"}),
       "pakto: won't write over the input src/a.pas\n"
       "pakto: won't write over the input src/x/c.p\n"
       "pakto: 2 of 2 files failed\n",
       1, {}},
      {"InputFromTheParentFolder",
       with<invocation>(small_tree({"-o", "out", "../src/a.pas"}),
                        [](invocation& h) {
                          h.directories.push_back("w");
                          h.cwd = "w";
                        }),
       "", 0, {{"w/out/a.pas", "src/a.pas"}}},
      {"SuffixRetryOnAFileOperand", small_tree({"-o", "out", "src/a"}), "", 0,
       {{"out/a.pas", "src/a.pas"}}},
      {"MissingOperandIsReportedTheRestCompacted", small_tree({"-o", "out", "nope", "src/a.pas"}),
       "pakto: can't read nope: No such file or directory\npakto: 1 of 2 files failed\n", 1, {{"out/a.pas", "src/a.pas"}}},
      {"OptionsAttachedAndInUpperCase", small_tree({"-r20", "-Oout", "-J2", "src"}), "", 0,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}, {"-r20"}},
      {"OptionClusteredWithOthers", small_tree({"-bco", "out", "src"}), "", 0,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}, {"-b", "-c"}},
      {"PermissionBitsAreKept",
       with<invocation>(small_tree({"-o", "out", "src"}),
                        [](invocation& h) { h.modes = {{"src/a.pas", 0751}, {"src/x/c.p", 0600}}; }),
       "", 0, {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"AnOldOutputIsReplaced",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"out/a.pas", "old"}}),
                        [](invocation& h) { h.directories.push_back("out"); }),
       "", 0, {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"EmptyFileGivesAnEmptyOutput", small_tree({"-o", "out", "src"}, {{"src/e.pas", ""}}), "", 0,
       {{"out/a.pas", "src/a.pas"}, {"out/e.pas", "src/e.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      // What the system may do to a run: none of it loses an input or an
      // older output, and each failure says why.
      {"LinkInTheOutputFolderIntoAFolderBeingCompacted",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"src/z/f.pas", EXAMPLE}}),
                        [](invocation& h) {
                          h.directories.insert(h.directories.end(), {"src/z", "out"});
                          h.files.push_back({"src/x/f.pas", COMMENTED});
                          h.links = {{"out/x", "../src/z"}};
                        }),
       "pakto: won't write out/x/c.p inside a folder being compacted\n"
       "pakto: won't write over the input out/x/f.pas\npakto: 2 of 4 files failed\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/z/f.pas", "src/z/f.pas"}}},
      {"TwoInputsForOneOutput",
       with<invocation>(small_tree({"-j8", "-o", "out", "src/a.pas", "lnk/../src/a.pas"}),
                        [](invocation& h) {
                          h.directories.insert(h.directories.end(), {"other", "other/src", "other/in"});
                          h.files.push_back({"other/src/a.pas", COMMENTED});
                          h.links = {{"lnk", "other/in"}};
                        }),
       "pakto: won't write out/a.pas for both src/a.pas and lnk/../src/a.pas\n"
       "pakto: 2 of 2 files failed\n", 1, {}},
      {"CloseFailsAndTheOlderOutputStays",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"out/a.pas", "older"}}),
                        [](invocation& h) {
                          h.directories.insert(h.directories.end(), {"out", "out/x"});
                          h.faults = {"PAKTO_FAIL_OUTPUT_CLOSE"};
                        }),
       "pakto: can't write out/a.pas: Input/output error\n"
       "pakto: can't write out/x/c.p: Input/output error\npakto: 2 of 2 files failed\n", 1, {}},
      {"CloseOfANamedTemporaryFileFailsAndTheOlderOutputStays",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"out/a.pas", "older"}}),
                        [](invocation& h) {
                          h.directories.insert(h.directories.end(), {"out", "out/x"});
                          h.faults = {"PAKTO_FAIL_OUTPUT_CLOSE", "PAKTO_NO_UNNAMED_FILES"};
                        }),
       "pakto: can't write out/a.pas: Input/output error\n"
       "pakto: can't write out/x/c.p: Input/output error\npakto: 2 of 2 files failed\n", 1, {}},
      {"DiskFullIsSaid",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"out/a.pas", "older"}}),
                        [](invocation& h) {
                          h.directories.insert(h.directories.end(), {"out", "out/x"});
                          h.faults = {"PAKTO_FAIL_OUTPUT_WRITE"};
                        }),
       "pakto: can't write out/a.pas: No space left on device\n"
       "pakto: can't write out/x/c.p: No space left on device\n"
       "pakto: 2 of 2 files failed\n", 1, {}},
      {"FifoAndDeviceAreNotRead",
       with<invocation>(small_tree({"-o", "out", "src", "src/x/fifo.pas", "/dev/zero"}),
                        [](invocation& h) { h.fifos = {"src/f.pas", "src/x/fifo.pas"}; }),
       "pakto: can't read src/f.pas: not a regular file\n"
       "pakto: can't read src/x/fifo.pas: not a regular file\n"
       "pakto: can't read src/x/fifo.pas: not a regular file\n"
       "pakto: can't read /dev/zero: not a regular file\n"
       "pakto: 4 of 6 files failed\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"FolderThatCannotBeSearched",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"src/y/b.pas", EXAMPLE}}),
                        [](invocation& h) {
                          h.directories.insert(h.directories.begin() + 1, {"src/y", "src/z"});
                          h.modes = {{"src/y", 0444}, {"src/z", 0}};
                          h.as_nobody = true;
                        }),
       "pakto: can't read src/y/b.pas: Permission denied\n"
       "pakto: can't read src/z: Permission denied\npakto: 2 of 4 files failed\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"StandardErrorClosedKeepsMessagesOutOfOutputs",
       with<invocation>(small_tree({"-j8", "-o", "out", "src"},
                                   {{"src/b.pas", "x := 1;\n{ never closed"},
                                    {"src/c.pas", "'open\n"}, {"src/d.pas", EXAMPLE}}),
                        [](invocation& h) { h.without_stderr = true; }),
       "", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/d.pas", "src/d.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"ControlBytesInNamesAreEscaped",
       small_tree({"-o", "out", "src"}, {{"src/x\npakto: can't read fake.pas", "{ open"}}),
       "pakto: src/x\\npakto: can't read fake.pas:1: EOF in comment\n"
       "pakto: 1 of 3 files failed\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      // What a user leaves out, and what stays in DIR from before.
      {"ExcludeAFolderByName", source_tree({"--exclude=y/", "-o", "out", "src"}), "", 0,
       {{"out/a.pas", "src/a.pas"}, {"out/b.PP", "src/b.PP"}, {"out/f.dpr", "src/f.dpr"},
        {"out/g.Dpk", "src/g.Dpk"}, {"out/x/c.p", "src/x/c.p"}, {"out/x/e.lpr", "src/x/e.lpr"}}},
      {"ExcludeByPathBelowTheOperandAndByName",
       source_tree({"--exclude=x/*.p", "--exclude=*.PP", "--exclude=**/d.inc", "-o", "out", "src"}),
       "", 0,
       {{"out/a.pas", "src/a.pas"}, {"out/f.dpr", "src/f.dpr"}, {"out/g.Dpk", "src/g.Dpk"},
        {"out/x/e.lpr", "src/x/e.lpr"}}},
      {"OtherSuffixes", source_tree({"--ext=pas,.P", "-o", "out", "src"}), "", 0,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"AnOutputWhoseInputIsGoneIsNamed",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"out/x/gone.p", "old"},
                                                          {"out/gone/deep.pas", "old"},
                                                          {"out/notes.txt", "mine"},
                                                          {"out/kept.pas", "excluded"}}),
                        [](invocation& h) {
                          h.directories.insert(h.directories.end(), {"out", "out/x", "out/gone"});
                          h.args.insert(h.args.begin(), "--exclude=kept.pas");
                        }),
       "pakto: warning: out/x/gone.p has no input any more\n"
       "pakto: warning: out/gone/deep.pas has no input any more\n", 0,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"OutputFolderCannotBeWrittenIn",
       with<invocation>(small_tree({"-o", "out", "src"}),
                        [](invocation& h) {
                          h.directories.push_back("out");
                          h.modes = {{"out", 0555}};
                          h.as_nobody = true;
                        }),
       "pakto: can't write out: Permission denied\n", 1, {}},
  };
  // The whole source tree under each option and under all of them at once.
  const std::vector<std::vector<std::string>> option_sets = {
      {"-b"}, {"-c"}, {"-s"}, {"-r20"}, {"-b", "-c", "-s", "-r20"}, {"--nested", "-s"}};
  const std::vector<std::vector<std::string>> modula_sets = {{"-m", "-r20"}, {"-m", "-b", "-s"}};
  for (const auto& sets : {option_sets, modula_sets}) {
    for (const auto& options : sets) {
      std::vector<std::string> args = options;
      args.insert(args.end(), {"-o", "out", "src"});
      std::string name = "EveryFileUnder";
      for (const auto& o : options) name += "_" + o.substr(o.find_first_not_of('-'));
      bool modula = options[0] == "-m";
      list.push_back({name, source_tree(args), "", 0,
                      modula ? file_list{{"out/m.mod", "src/m.mod"}, {"out/n.def", "src/n.def"}}
                             : PASCAL_OUTPUTS,
                      options});
    }
  }
  return list;
}

void PrintTo(const tree_case& c, std::ostream* os) { *os << c.name; }

// What the binary writes as a filter for one input named alone, in the same
// folder.
std::string filter_output(const tree_case& c, const std::string& input) {
  invocation how = c.how;
  how.args = c.filter_options;
  how.args.push_back(input);
  how.cwd.clear();
  how.failing_read_path.clear();
  outcome got = run_pakto(how);
  EXPECT_EQ(got.err, "") << input;
  EXPECT_EQ(got.status, 0) << input;
  return got.out;
}

class TreeMode : public testing::TestWithParam<tree_case> {};

TEST_P(TreeMode, Case) {
  const tree_case& c = GetParam();
  outcome got = run_pakto(c.how);
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.err, c.err);
  EXPECT_EQ(got.status, c.status);
  std::set<std::string> expected;
  for (const auto& [output, input] : c.outputs) {
    SCOPED_TRACE(output);
    expected.insert(output);
    ASSERT_EQ(got.files.count(output), 1u) << "not written";
    EXPECT_EQ(got.files[output], filter_output(c, input));
    if (got.modes.count(input) != 0) {  // not through a link
      EXPECT_EQ(got.modes[output], got.modes[input]);
    }
  }
  // The inputs stay as they were, and nothing else is written: no
  // temporary file is left behind.
  for (const auto& fifo : c.how.fifos) {
    expected.insert(fifo);
    EXPECT_EQ(got.files[fifo], "(FIFO)") << fifo << " changed";
  }
  for (const auto& [name, content] : c.how.files) {
    if (expected.count(name) != 0) continue;
    expected.insert(name);
    EXPECT_EQ(got.files[name], content) << name << " changed";
  }
  for (const auto& [name, content] : got.files)
    EXPECT_EQ(expected.count(name), 1u) << name << " was written";
  // No folder is made but on the way to an output.
  std::set<std::string> folders(c.how.directories.begin(), c.how.directories.end());
  for (const auto& [output, input] : c.outputs)
    for (auto slash = output.find('/'); slash != std::string::npos; slash = output.find('/', slash + 1))
      folders.insert(output.substr(0, slash));
  if (!c.how.cwd.empty()) folders.insert(c.how.cwd);
  for (const auto& folder : got.folders)
    EXPECT_EQ(folders.count(folder), 1u) << "the folder " << folder << " was made";
}

INSTANTIATE_TEST_SUITE_P(Table, TreeMode, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<tree_case>& info) {
                           return info.param.name;
                         });

// A tree with every kind of outcome, good files far more than workers:
// one worker or eight, the same files and the same messages in the same
// order.
TEST(TreeWorkers, OneOrEightGiveTheSameTreeAndMessages) {
  invocation how{{}};
  how.directories = {"src", "src/p", "src/q", "src/q/r", "lib"};
  for (int i = 0; i < 60; ++i) {
    std::string folder = i % 3 == 0 ? "src/p/" : i % 3 == 1 ? "src/q/" : "src/q/r/";
    std::string source = i % 2 ? EXAMPLE : COMMENTED;
    if (i % 11 == 5) source = "x := 1;\n\n'open\n";
    if (i % 13 == 7) source = "asm\n mov ax, 1\n";
    how.files.push_back({folder + "f" + std::to_string(i) + ".pas", source});
  }
  how.files.push_back({"lib/l.pas", EXAMPLE});
  how.links = {{"src/q/gone.pas", "nowhere"}, {"src/q/again.pas", "r/f2.pas"}};
  std::vector<std::string> common = {"-r30", "-o", "out", "src", "lib", "src/q/f1.pas", "-"};
  outcome runs[2];
  for (int k = 0; k < 2; ++k) {
    how.args = {k == 0 ? "-j1" : "-j8"};
    how.args.insert(how.args.end(), common.begin(), common.end());
    runs[k] = run_pakto(how);
  }
  EXPECT_EQ(runs[0].status, 1);
  EXPECT_NE(runs[0].err.find("pakto: src/q/f16.pas:3: string across lines\n"), std::string::npos);
  EXPECT_NE(runs[0].err.find("pakto: warning: src/q/f1.pas named more than once\n"),
            std::string::npos);
  EXPECT_GT(runs[0].files.size(), how.files.size() + 40);
  EXPECT_EQ(runs[1].err, runs[0].err);
  EXPECT_EQ(runs[1].status, runs[0].status);
  EXPECT_TRUE(runs[1].files == runs[0].files) << "the trees differ";
  EXPECT_TRUE(runs[1].modes == runs[0].modes);
}

}  // namespace

namespace {

// A tree of many folders and files, a few of them malformed.
invocation wide_tree(int folders, int files_each) {
  invocation how{{}};
  how.directories = {"src"};
  for (int d = 0; d < folders; ++d) {
    std::string folder = "src/d" + std::to_string(d);
    how.directories.push_back(folder);
    for (int i = 0; i < files_each; ++i) {
      std::string source = (d + i) % 2 ? EXAMPLE : COMMENTED;
      if ((d * files_each + i) % 17 == 5) source = "x := 1;\n\n'open\n";
      how.files.push_back({folder + "/f" + std::to_string(i) + ".pas", source});
    }
  }
  return how;
}

bool has_temporary_file(const outcome& got) {
  for (const auto& [name, content] : got.files)
    if (name.find("/.pakto-") != std::string::npos) return true;
  return false;
}

// A file put in another's place between the walk and the worker: a FIFO
// is refused at once, never waited for, and the other files go on.
TEST(TreeFaults, AFifoSwappedInAfterTheWalkIsNotWaitedFor) {
  invocation how = small_tree({"-j4", "-o", "out", "src"}, {{"src/b.pas", EXAMPLE}});
  how.faults = {"PAKTO_FIFO_IN_PLACE_OF=src/b.pas"};
  outcome got = run_pakto(how);
  EXPECT_EQ(got.err,
            "pakto: can't read src/b.pas: not a regular file\npakto: 1 of 3 files failed\n");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.files["src/b.pas"], "(FIFO)");
  EXPECT_EQ(got.files.count("out/a.pas"), 1u);
  EXPECT_EQ(got.files.count("out/x/c.p"), 1u);
  EXPECT_EQ(got.files.count("out/b.pas"), 0u);
}

// Under a low limit of descriptors, the workers asked for are as many as
// fit: every file is written, as with one worker.
TEST(TreeFaults, ALowDescriptorLimitFailsNoFile) {
  invocation how = wide_tree(40, 6);
  how.args = {"-j1", "-o", "out", "src"};
  outcome alone = run_pakto(how);
  ASSERT_EQ(alone.status, 1);
  for (int limit : {20, 40}) {
    SCOPED_TRACE(limit);
    how.args = {"-j32", "-o", "out", "src"};
    how.descriptor_limit = limit;
    outcome got = run_pakto(how);
    EXPECT_EQ(got.err, alone.err);
    EXPECT_EQ(got.status, 1);
    EXPECT_TRUE(got.files == alone.files) << "the trees differ";
  }
}

// SIGINT: no file is taken after it, none is left half written or under a
// temporary name, and the run dies of the signal. What was written is
// whole.
TEST(TreeFaults, AnInterruptedRunLeavesOnlyWholeOutputs) {
  invocation how = wide_tree(30, 10);
  for (auto& file : how.files) file.second = std::string(20000, ' ') + file.second;
  // What each source gives alone.
  std::map<std::string, std::string> alone;
  for (const auto& [name, source] : how.files) {
    if (alone.count(source) != 0) continue;
    invocation filter{{name}};
    filter.files = {{name.substr(name.rfind('/') + 1), source}};
    filter.args = {filter.files[0].first};
    alone[source] = run_pakto(filter).out;
  }
  // Older outputs, some of which the run replaces before it is stopped.
  how.directories.push_back("out");
  for (int d = 0; d < 30; ++d) how.directories.push_back("out/d" + std::to_string(d));
  for (int d = 0; d < 30; d += 3)
    how.files.push_back({"out/d" + std::to_string(d) + "/f1.pas", "older"});
  how.faults = {"PAKTO_INTERRUPT_AT=src/d14/f3.pas"};
  for (const char* workers : {"-j1", "-j8"}) {
    SCOPED_TRACE(workers);
    how.args = {workers, "-o", "out", "src"};
    outcome got = run_pakto(how);
    EXPECT_EQ(got.signal, SIGINT);
    EXPECT_FALSE(has_temporary_file(got));
    std::size_t written = 0;
    for (const auto& [name, content] : got.files) {
      if (name.compare(0, 4, "out/") != 0 || content == "older") continue;
      ++written;
      auto input = std::find_if(how.files.begin(), how.files.end(),
                                [&](const auto& f) { return f.first == "src/" + name.substr(4); });
      ASSERT_NE(input, how.files.end()) << name;
      EXPECT_EQ(content, alone[input->second]) << name << " is not whole";
    }
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 250u) << "the run was not interrupted";
  }
}

// A temporary file of a run that was killed is removed by the next run
// into the same folder; one of a live writer, and every other file, stay.
TEST(TreeFaults, TemporaryFilesOfAKilledRunAreRemoved) {
  invocation how = small_tree({"-o", "out", "src"});
  how.directories.insert(how.directories.end(), {"out", "out/x"});
  const std::string live = "out/.pakto-1-0-0.tmp";  // the first process never ends
  how.files.insert(how.files.end(), {{"out/.pakto-999999999-2-7.tmp", "killed"},
                                     {"out/x/.pakto-999999998-main-0.tmp", "killed"},
                                     {live, "live"}, {"out/.notes", "mine"}});
  outcome got = run_pakto(how);
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.files.count("out/.pakto-999999999-2-7.tmp"), 0u);
  EXPECT_EQ(got.files.count("out/x/.pakto-999999998-main-0.tmp"), 0u);
  EXPECT_EQ(got.files[live], "live");
  EXPECT_EQ(got.files["out/.notes"], "mine");
}

}  // namespace

namespace {

// --all: the other files are copied as they are, a file pakto refuses too,
// with its message, and hidden names are passed by as ever.
TEST(TreeCopies, AllCopiesTheRestOfTheProject) {
  invocation how = source_tree({"--all", "-j4", "-o", "out", "src"});
  how.files.push_back({"src/x/Makefile", "all:\n\tfpc a.pas\n"});
  how.files.push_back({"src/bad.pas", "x := 1;\n{ never closed"});
  how.modes = {{"src/x/Makefile", 0750}};
  outcome got = run_pakto(how);
  EXPECT_EQ(got.err, "pakto: src/bad.pas:2: EOF in comment\npakto: 1 of 12 files failed\n");
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.files["out/notes.txt"], "not a source");
  EXPECT_EQ(got.files["out/m.mod"], MODULA);  // a Modula-2 file is no source without -m
  EXPECT_EQ(got.files["out/x/Makefile"], "all:\n\tfpc a.pas\n");
  EXPECT_EQ(got.modes["out/x/Makefile"], 0750u);
  EXPECT_EQ(got.files["out/bad.pas"], "x := 1;\n{ never closed");
  EXPECT_NE(got.files["out/a.pas"], EXAMPLE);  // compacted
  EXPECT_EQ(got.files.count("out/.i.pas"), 0u);
  EXPECT_EQ(got.files.count("out/.hidden/h.pas"), 0u);
}

// A second run over an unchanged tree changes nothing: each output stays
// the same file with the same time of change; a changed input's output is
// replaced, and --delete removes an output whose input is gone.
TEST(TreeCopies, ASecondRunLeavesUnchangedOutputsAlone) {
  const std::string work = pakto_e2e::make_work_folder();
  invocation how = small_tree({"--all", "-o", "out", "src"}, {{"src/b.pas", EXAMPLE},
                                                               {"src/notes.txt", "n"}});
  how.work_dir = work;
  outcome first = run_pakto(how);
  ASSERT_EQ(first.status, 0) << first.err;
  // The next run's files: one input changed, one gone.
  how.files = {{"src/b.pas", COMMENTED}};
  how.directories.clear();
  ASSERT_EQ(::unlink((work + "/src/notes.txt").c_str()), 0);
  ::usleep(20000);  // a time of change would show
  outcome second = run_pakto(how);
  EXPECT_EQ(second.err, "pakto: warning: out/notes.txt has no input any more\n");
  EXPECT_EQ(second.status, 0);
  for (const char* kept : {"out/a.pas", "out/x/c.p", "out/notes.txt"}) {
    SCOPED_TRACE(kept);
    EXPECT_EQ(second.inodes[kept], first.inodes[kept]);
    EXPECT_EQ(second.changed[kept], first.changed[kept]);
    EXPECT_EQ(second.files[kept], first.files[kept]);
  }
  EXPECT_NE(second.files["out/b.pas"], first.files["out/b.pas"]);
  how.args.insert(how.args.begin(), "--delete");
  outcome third = run_pakto(how);
  EXPECT_EQ(third.err, "pakto: deleted out/notes.txt, which had no input any more\n");
  EXPECT_EQ(third.status, 0);
  EXPECT_EQ(third.files.count("out/notes.txt"), 0u);
  EXPECT_EQ(third.files.count("src/a.pas"), 1u);
  pakto_e2e::remove_work_folder(work);
}

}  // namespace
