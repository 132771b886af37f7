// End-to-end cases of the tree mode (-o DIR): the built binary over small
// trees made in a fresh folder; its standard error and exit status byte for
// byte, and every file of the folder afterwards. Each output must be what
// the binary writes as a filter for its input alone (run again, on that
// file), with the input's permission bits; the inputs stay as they were,
// and no other file appears.
#include <gtest/gtest.h>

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
       "", 0,
       {{"src/min/a.pas", "src/a.pas"}, {"src/min/x/c.p", "src/x/c.p"}}},
      {"OutputFolderMadeInAFolderNotYetWalked", small_tree({"-o", "src/x/min", "src"}), "", 0,
       {{"src/x/min/a.pas", "src/a.pas"}, {"src/x/min/x/c.p", "src/x/c.p"}}},
      {"MalformedFileAmongGoodOnes",
       small_tree({"-o", "out", "src"}, {{"src/b.pas", "x := 1;\n{ never closed"}}),
       "pakto: src/b.pas:2: EOF in comment\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"MalformedModulaNumber",
       with<invocation>(small_tree({"-m", "-o", "out", "src"}, {{"src/b.mod", "x := 1;\ny := 12AB;"},
                                                                {"src/c.mod", MODULA}}),
                        [](invocation& h) { h.files.erase(h.files.begin()); }),
       "pakto: src/b.mod:2: Invalid numeric format /12AB/ ('H' expected)\n", 1,
       {{"out/c.mod", "src/c.mod"}}, {"-m"}},
      {"UnreadableFile",
       with<invocation>(small_tree({"-o", "out", "src"}),
                        [](invocation& h) { h.links = {{"src/gone.pas", "nowhere"}}; }),
       "pakto: can't read src/gone.pas\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"ReadFailsHalfWay",
       with<invocation>(small_tree({"-o", "out", "src"}, {{"src/b.pas", EXAMPLE}}),
                        [](invocation& h) {
                          h.failing_read_path = "src/b.pas";
                          h.failing_read_after = 20;
                        }),
       "pakto: can't read src/b.pas\n", 1,
       {{"out/a.pas", "src/a.pas"}, {"out/x/c.p", "src/x/c.p"}}},
      {"OutputFolderCannotBeWritten",
       small_tree({"-o", "file.txt", "src"}, {{"file.txt", "a file"}}),
       "pakto: can't write file.txt/a.pas\npakto: can't write file.txt/x/c.p\n", 1, {}},
      {"NoOperand", small_tree({"-o", "out"}), "pakto: -o needs a file or folder to compact\n", 1,
       {}},
      {"StandardInputIsRefusedTheRestCompacted",
       small_tree({"-o", "out", "-", "src/a.pas", "/dev/stdin"}),
       "pakto: -o compacts files, not standard input: -\n"
       "pakto: -o compacts files, not standard input: /dev/stdin\n",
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
       "pakto: won't write x/src/x/c.p inside a folder being compacted\n",
       1, {{"x/x/src/a.pas", "x/src/a.pas"}}},
      {"WalkedFolderAsOutputFolder", small_tree({"-o", "src", "src"}),
       "pakto: won't write over the input src/a.pas\n"
       "pakto: won't write over the input src/x/c.p\n",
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
       "pakto: can't read nope\n", 1, {{"out/a.pas", "src/a.pas"}}},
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
