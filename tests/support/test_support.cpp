/*
 * Runs the scanner and the layout on bytes held in memory and turns their results into strings a
 * test can compare. Scanner input is written to an anonymous memory file, read through its
 * descriptor and returned as "KIND text" entries, with an error as the last one. Layout output
 * collects in a string sink, which is flushed before it is taken. Both wrappers keep their scanner
 * or layout object between uses, so a test can run several inputs through one.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace pakto_test {

using namespace pakto;

namespace {

tokens scan_rest(scanner& s) {
  tokens result;
  for (;;) {
    token_kind kind = next_token(s);
    if (kind == TOK_EOF) break;
    if (kind == TOK_ERROR) {
      // An error ends the list, so it can only be the last entry; diagnostic_of relies on this.
      result.push_back("ERROR " + diagnostic_text(s.error));
      break;
    }
    result.push_back(std::string(TOKEN_KIND_NAMES[kind]) + " " +
                     std::string(s.text, static_cast<std::size_t>(s.len)));
  }
  return result;
}

}  // namespace

scratch::scratch() {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/pakto-unit-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path = pattern;
}

scratch::~scratch() {
  std::string cleanup = "rm -rf '" + path + "'";
  if (std::system(cleanup.c_str()) != 0) std::perror("rm");
}

int memory_file(const std::string& bytes) {
  int fd = ::memfd_create("pakto-test-input", 0);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  // A write may take fewer bytes than asked, so each round resumes at `done`; empty input skips
  // the loop. The offset then goes back to 0, or a reader would start at the end.
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("writing the test input failed");
    done += static_cast<std::size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

scanner_on_bytes::scanner_on_bytes(const std::string& input, scan_mode mode)
    : scanner_(std::make_unique<scanner>(scanner_options{mode.modula, mode.blank_lines, mode.nested})) {
  next_stream(input);
}

scanner_on_bytes::~scanner_on_bytes() {
  if (fd_ >= 0) ::close(fd_);
}

void scanner_on_bytes::next_stream(const std::string& input) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = memory_file(input);
  open_input(scanner_->input, fd_);
  begin_stream(*scanner_);
}

tokens scan_all(const std::string& input, scan_mode mode) {
  scanner_on_bytes scan(input, mode);
  return scan_rest(*scan);
}

std::string diagnostic_of(const std::string& input, scan_mode mode) {
  tokens all = scan_all(input, mode);
  if (all.empty() || all.back().rfind("ERROR ", 0) != 0) return "";
  // Drops the six characters of "ERROR ".
  return all.back().substr(6);
}

void check_scans(const std::vector<scan_case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "input: \"" << c.input << "\"");
    EXPECT_EQ(scan_all(c.input, c.mode), c.expected);
  }
}

void check_scans(std::vector<scan_case> cases, scan_mode mode) {
  for (auto& c : cases) c.mode = mode;
  check_scans(cases);
}

captured_layout::captured_layout(int right_limit, int tab_stop)
    : layout_(std::make_unique<layout>(layout_options{right_limit, tab_stop})) {
  layout_->out.sink = &printed_;
}

std::string captured_layout::take() {
  flush_output(layout_->out);
  std::string printed;
  // The swap leaves the sink empty, so the next take returns only newer output.
  printed.swap(printed_);
  return printed;
}

std::string lay_out(captured_layout& into, const token_stream& stream) {
  for (const auto& [code, text] : stream) {
    if (code != NO_SEPARATOR) emit_separator(into.lay(), static_cast<int16_t>(code));
    emit_text(into.lay(), text.data(), static_cast<int>(text.size()));
  }
  end_line(into.lay());
  return into.take();
}

std::string lay_out(const token_stream& stream, int right_limit, int tab_stop) {
  captured_layout into(right_limit, tab_stop);
  return lay_out(into, stream);
}

std::string lines(const std::string& printed) {
  std::string shown = printed;
  // "a\nb\n" becomes "a|b|".
  for (char& c : shown)
    if (c == '\n') c = '|';
  return shown;
}

}  // namespace pakto_test
