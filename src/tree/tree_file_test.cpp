// A worker's formatter compacts file after file: each output must be the
// one a new formatter gives for that file alone, whatever the files before
// it left behind (a justification direction, an open comment or assembler
// block, a line half written, a failed write).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/settings.h"
#include "tree/tree_file.h"
#include "test_support.h"

namespace {

using pakto_test::scratch;

const std::string EXAMPLE =
    "program p; var i: integer; begin for i := 1 to 10 do writeln(i, ' ', i * i) end.\n";

std::string content_of(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A report with the folder of its files taken out.
std::string without(std::string report, const std::string& folder) {
  for (std::size_t at; (at = report.find(folder)) != std::string::npos;)
    report.erase(at, folder.size());
  return report;
}

pakto::settings narrow() {
  pakto::settings chosen;
  chosen.right_limit = 20;
  chosen.blank_lines = true;
  return chosen;
}

// The output of one file and its report, from the formatter given.
std::string compact(pakto::formatter& f, const scratch& s, const std::string& name,
                    const std::string& source, std::string& report) {
  std::ofstream(s.path + "/" + name) << source;
  ::mkdir((s.path + "/out").c_str(), 0755);
  pakto::tree_item item;
  item.is_file = true;
  item.input = s.path + "/" + name;
  item.input_name = item.input;
  item.output = s.path + "/out/" + name;
  item.output_folder = std::make_shared<const pakto::open_folder>(
      ::open((s.path + "/out").c_str(), O_RDONLY | O_DIRECTORY));
  item.output_name = name;
  pakto::temp_namer names{"test"};
  report = pakto::compact_file(f, names, item, pakto::tree_file_choices{});
  return content_of(item.output);
}

TEST(TreeFile, AReusedFormatterGivesEachFileItsOwnOutput) {
  const std::vector<std::string> sources = {
      EXAMPLE,                                   // three broken lines: the direction turns
      "x := 1;\n\n\n" + EXAMPLE + "{ never closed\n",  // a comment left open
      "begin asm\n mov ax, 1\n",                 // an assembler block left open
      std::string(3000, 'a') + " 'open",         // a line written out as it grew
      EXAMPLE + EXAMPLE,
      "",
  };
  scratch s, t;
  auto reused = std::make_unique<pakto::formatter>(narrow().passing());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string name = std::to_string(i) + ".pas";
    std::string report_reused, report_fresh;
    std::string again = compact(*reused, s, name, sources[i], report_reused);
    auto fresh = std::make_unique<pakto::formatter>(narrow().passing());
    std::string alone = compact(*fresh, t, name, sources[i], report_fresh);
    EXPECT_EQ(again, alone);
    EXPECT_EQ(without(report_reused, s.path), without(report_fresh, t.path));
  }
  std::string report;
  EXPECT_EQ(compact(*reused, s, "last.pas", EXAMPLE, report),
            "program  p;  var  i:\ninteger; begin for i\n:=1 to 10 do writeln\n(i,' ',i*i)end.\n");
  EXPECT_EQ(report, "");
}

TEST(TreeFile, MalformedInputLeavesNoOutputAndNamesTheFileAndLine) {
  scratch s;
  auto f = std::make_unique<pakto::formatter>(narrow().passing());
  std::string report;
  compact(*f, s, "bad.pas", "x := 1;\ny := 'open\n", report);
  EXPECT_EQ(report, "pakto: " + s.path + "/bad.pas:2: string across lines\n");
  EXPECT_EQ(::access((s.path + "/out/bad.pas").c_str(), F_OK), -1);
}

// A stream stopped by a failed write leaves its line open and the output
// marked: the next file starts clean all the same.
TEST(TreeFile, AFailedWriteLeavesNothingForTheNextFile) {
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  std::string big;
  while (big.size() < 300000) big += "x := x + 1; { count } writeln(x);\n";
  auto f = std::make_unique<pakto::formatter>(narrow().passing());
  pakto::restart_layout(f->lay, full);
  int in = pakto_test::memory_file(big);
  pakto::open_input(f->scan.input, in);
  EXPECT_EQ(pakto::format_stream(*f), pakto::stream_outcome::unwritable);
  ::close(in);
  ::close(full);
  scratch s;
  std::string report_reused, report_fresh;
  std::string again = compact(*f, s, "a.pas", EXAMPLE, report_reused);
  auto fresh = std::make_unique<pakto::formatter>(narrow().passing());
  EXPECT_EQ(again, compact(*fresh, s, "b.pas", EXAMPLE, report_fresh));
  EXPECT_EQ(report_reused, "");
}

}  // namespace
