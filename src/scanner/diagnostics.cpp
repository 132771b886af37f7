// The messages of malformed input.
#include <cstdio>

#include "scanner/scanner.h"

namespace pakto {

namespace {

const char* message_of(diagnostic what) {
  switch (what) {
    // `none` and values that match no case fall out of the switch to the general text below; with
    // no default label, compilers can warn of an enumerator left out.
    case diagnostic::none: break;
    case diagnostic::string_too_long: return "string too long";
    case diagnostic::eof_in_comment: return "EOF in comment";
    case diagnostic::comment_too_long: return "Comment too long";
    case diagnostic::eof_in_string: return "EOF in string";
    case diagnostic::string_across_lines: return "string across lines";
    case diagnostic::number_too_long: return "number too long";
    case diagnostic::hex_number_too_long: return "hex number too long";
    case diagnostic::invalid_numeric_format: return "Invalid numeric format";
    case diagnostic::asm_line_too_long: return "asm line too long";
    case diagnostic::eof_in_asm_block: return "EOF in asm block";
  }
  return "malformed input";
}

}  // namespace

std::string diagnostic_message(const scan_error& error) {
  std::string text = message_of(error.what);
  if (error.what == diagnostic::invalid_numeric_format) {
    text += " /";
    // Takes exactly detail_len bytes, which must not be negative: the cast would make it huge. The
    // four bytes 12AB give "Invalid numeric format /12AB/ ('H' expected)".
    text.append(error.detail, static_cast<std::size_t>(error.detail_len));
    text += "/ ('H' expected)";
  }
  return text;
}

std::string diagnostic_text(const scan_error& error) {
  // Holds the longest case: 5 bytes of " at #", 20 digits of a 64-bit number, the newline and the
  // NUL make 27.
  char line[32];
  std::snprintf(line, sizeof line, " at #%lu\n", static_cast<unsigned long>(error.line));
  return "pakto: " + diagnostic_message(error) + line;
}

}  // namespace pakto
