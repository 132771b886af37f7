// libFuzzer target for the whole program: the option phase, the scanner, the
// formatting pass and the layout, on one input at a time.
//
// Input format:
//
//   OPTION LINE "\n" SOURCE
//
// The option line is everything before the first newline byte (the whole
// input when there is none, with an empty source). It is cut at blanks
// (0x20 only; runs of blanks count as one) into the words of a command line
// that follow the program name, so "-bc -r 0x40 -t4" or "-r600" reach every
// path of the option phase, errors included. When the options are rejected
// (or help is asked for) the program would exit with status 1 before
// reading anything, and so does nothing here. Otherwise the words from the
// first operand on stand for files: the source is formatted once for each of
// them (at most MAX_STREAMS times), or once when there is none, all into one
// output, as the program formats its operands in turn. No file is opened.
//
// One word is not for the command line: "*N", a "*" and one to four
// decimal digits, not all 0, makes the source N copies of itself, end to
// end (no more than MAX_REPEAT copies, and no more than MAX_SOURCE bytes
// hold; of several such words the last counts). It is taken out before the
// options are read. With it a small input reaches the limits of the
// program: a token of over 1023 bytes ("*70" and a source of 15 letters), a
// comment line too long, an open line that fills its buffer, an output
// larger than the output block.
//
// Every input gets a run of its own (settings, scanner, layout, output),
// made as the program makes it, so an input gives the same result whatever
// ran before it. Malformed input comes back from the formatting pass as it
// does in the program, and ends the input as it ends the run.
//
// Besides what the sanitizers find, every input is checked for properties
// of the output that hold for any input:
//   - the output is empty or ends with a newline: the layout prints whole
//     lines only, after malformed input too;
//   - it holds no carriage return: the reader drops every one;
//   - after a run that ended normally, its non-blank bytes are those of the
//     source, once per stream, in order (under -s, those of the source's
//     tokens as the program's scanner reads them, less the comments that are
//     no compiler directives). The source is taken as the reader
//     sees it (carriage returns dropped, ended by the first Ctrl-Z); "blank"
//     is the scanner's white space, 0x09 to 0x0D and 0x20. Compaction only
//     moves white space: every other byte of the input belongs to a token
//     that is printed unchanged, and the layout adds only blanks and line
//     breaks.
// A violation aborts, so the fuzzer keeps the input as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include "driver/format.h"
#include "driver/options.h"

namespace {

constexpr int MAX_STREAMS = 8;
constexpr long MAX_REPEAT = 4096;
constexpr std::size_t MAX_SOURCE = 16 * 1024;

bool is_blank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The non-blank bytes of a source as the reader delivers it.
std::string source_ink(const unsigned char* data, std::size_t size) {
  std::string ink;
  for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i)
    if (!is_blank(data[i])) ink.push_back(static_cast<char>(data[i]));
  return ink;
}

std::string output_ink(const std::string& out) {
  std::string ink;
  for (unsigned char c : out)
    if (!is_blank(c)) ink.push_back(static_cast<char>(c));
  return ink;
}

// Under -s, the non-blank bytes of what the program keeps of a source, as
// its own scanner reads it from `fd`: every token but the comments that are
// no compiler directives ("{$", "(*$"), a byte order mark in front.
std::string stripped_ink(int fd, pakto::scanner_options options) {
  auto scan = std::make_unique<pakto::scanner>(options);
  ::lseek(fd, 0, SEEK_SET);
  pakto::open_input(scan->input, fd);
  pakto::begin_stream(*scan);
  std::string ink = scan->byte_order_mark ? pakto::BYTE_ORDER_MARK : "";
  bool inside = false, keeping = true;
  for (pakto::token_kind kind;
       (kind = pakto::next_token(*scan)) != pakto::TOK_EOF && kind != pakto::TOK_ERROR;) {
    std::string text(scan->text, static_cast<std::size_t>(scan->len));
    if (pakto::is_comment_piece(kind)) {
      if (!inside) keeping = text.rfind("{$", 0) == 0 || text.rfind("(*$", 0) == 0;
      inside = pakto::is_open_piece(kind);
      if (!keeping) continue;
    }
    ink += output_ink(text);
  }
  return ink;
}

// The message goes where the sanitizer reports go: libFuzzer keeps that
// stream open when it closes the target's standard error (-close_fd_mask=2).
[[noreturn]] void violated(const char* what) {
  std::string message = std::string("fuzz_pakto: property violated: ") + what;
  __sanitizer_report_error_summary(message.c_str());
  std::abort();
}

// "*N" with N of 1 to 4 decimal digits: N, otherwise 0.
long repeat_word(const std::string& word) {
  if (word.size() < 2 || word.size() > 5 || word[0] != '*') return 0;
  long n = 0;
  for (std::size_t i = 1; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return 0;
    n = n * 10 + (word[i] - '0');
  }
  return n;
}

std::vector<std::string> option_words(const unsigned char* data,
                                      std::size_t size) {
  std::vector<std::string> words{"pakto"};  // argv[0]
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != ' ') {
      word.push_back(static_cast<char>(data[i]));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::size_t line_end = 0;
  while (line_end < size && data[line_end] != '\n') ++line_end;
  std::size_t source_start = line_end < size ? line_end + 1 : size;

  // A word holds no NUL of its own: its text ends at the first one, as an
  // argument of a real command line would.
  std::vector<std::string> words;
  long repeat = 1;
  for (std::string& word : option_words(data, line_end)) {
    if (long n = repeat_word(word)) {
      repeat = n;
      continue;
    }
    words.push_back(word.c_str());
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());

  std::string source(reinterpret_cast<const char*>(data) + source_start,
                     size - source_start);
  if (repeat > MAX_REPEAT) repeat = MAX_REPEAT;
  if (!source.empty() && repeat > 1) {
    std::size_t copies = static_cast<std::size_t>(repeat);
    if (copies > MAX_SOURCE / source.size()) copies = MAX_SOURCE / source.size();
    std::string one = source;
    for (std::size_t i = 1; i < copies; ++i) source += one;
  }

  pakto::settings chosen;
  pakto::command_line asked = pakto::read_options(argc, argv.data(), chosen);
  if (!asked.format) return 0;  // the program exits before it reads anything
  const int first = asked.first_operand;
  int streams = first < argc ? argc - first : 1;
  if (streams > MAX_STREAMS) streams = MAX_STREAMS;

  auto f = std::make_unique<pakto::formatter>(chosen);
  std::string out;
  f->lay.out.sink = &out;
  // The source is read from a file in memory, through the program's own
  // reader, once for each stream.
  int fd = ::memfd_create("fuzz-source", 0);
  if (fd < 0 || ::write(fd, source.data(), source.size()) !=
                    static_cast<ssize_t>(source.size()))
    violated("the source could not be put into a file");
  bool finished = true;
  for (int i = 0; i < streams && finished; ++i) {
    ::lseek(fd, 0, SEEK_SET);
    pakto::open_input(f->scan.input, fd);
    finished = pakto::format_stream(*f) == pakto::stream_outcome::formatted;
  }
  std::string ink =
      chosen.strip_comments
          ? stripped_ink(fd, chosen.scanning())
          : source_ink(reinterpret_cast<const unsigned char*>(source.data()), source.size());
  ::close(fd);
  if (!finished && pakto::diagnostic_text(f->scan.error).empty())
    violated("malformed input without a diagnostic");
  // What was printed stays printed; the open line of a malformed stream is
  // lost, as the program loses it.
  pakto::flush_output(f->lay.out);

  if (!out.empty() && out.back() != '\n')
    violated("the output does not end with a newline");
  if (out.find('\r') != std::string::npos)
    violated("the output holds a carriage return");
  if (finished) {
    std::string expected;
    for (int i = 0; i < streams; ++i) expected += ink;
    if (output_ink(out) != expected)
      violated("the non-blank bytes of the output are not those of the source");
  }
  return 0;
}
