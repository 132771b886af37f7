#include "driver/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "driver/settings.h"

namespace pakto {

int optind = 1;
const char* optarg = nullptr;
int opterr = 1;

namespace {

const char* next_letter = nullptr;  // inside the word being taken apart

void complain(const char* program, const char* what, char letter) {
  if (opterr)
    std::fprintf(stderr, "%s: %s -- %c\n", program ? program : "", what, letter);
}

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

void reset_getopt() {
  optind = 1;
  optarg = nullptr;
  next_letter = nullptr;
}

int getopt(int argc, char* const argv[], const char* optstring) {
  optarg = nullptr;
  for (;;) {
    if (next_letter == nullptr) {
      if (optind >= argc || argv[optind] == nullptr) return -1;
      const char* word = argv[optind];
      if (word[0] != '-' || word[1] == '\0') return -1;
      if (word[1] == '-') {  // "--" and every longer word like it
        ++optind;
        return -1;
      }
      next_letter = word + 1;
    }
    char c = *next_letter;
    if (c == '\0') {
      ++optind;
      next_letter = nullptr;
      continue;
    }
    ++next_letter;
    const char* known = c == ':' ? nullptr : std::strchr(optstring, c);
    if (known == nullptr) {
      complain(argv[0], "illegal option", c);
      return '?';
    }
    if (known[1] != ':') return c;
    if (*next_letter != '\0') {
      optarg = next_letter;
      optind += 1;
    } else if (optind + 1 < argc) {
      optarg = argv[optind + 1];
      optind += 2;
    } else {
      complain(argv[0], "option requires an argument", c);
      return '?';
    }
    next_letter = nullptr;
    return c;
  }
}

value_outcome read_option_value(const char* text, long long& value) {
  const char* p = text;
  while (is_white(*p)) ++p;
  if (*p == '\0') return value_outcome::empty;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
  }
  if (digit_value(*p) >= base) return value_outcome::no_number;
  const unsigned long long cap =
      negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
  unsigned long long magnitude = 0;
  for (int d; (d = digit_value(*p)) < base; ++p)
    magnitude = magnitude > (cap - d) / base ? cap : magnitude * base + d;
  value = negative ? static_cast<long long>(0 - magnitude)
                   : static_cast<long long>(magnitude);
  return value_outcome::number;
}

namespace {

// Reads optarg into a setting of 1..MAX_SETTING. Returns false when the
// value is out of range and the run must stop.
bool read_bounded(int16_t& setting, char letter, const char* name) {
  long long value = 0;
  switch (read_option_value(optarg, value)) {
    case value_outcome::empty:
      return true;
    case value_outcome::no_number:
      std::fprintf(stderr, "invalid -%c%s\n", letter, optarg);
      return true;
    case value_outcome::number:
      break;
  }
  if (value > MAX_SETTING) {
    std::fprintf(stderr, "%s (%lld) too leage", name, value);
    return false;
  }
  if (value < 1) {
    std::fprintf(stderr, "%s (%lld) too small\n", name, value);
    return false;
  }
  setting = static_cast<int16_t>(value);
  return true;
}

}  // namespace

void usage() {
  static const char text[] =
      "Source compressor for Turbo-Pascal v0.01\x83\xC0"
      "2 by Quelbrin.\n"
      "usage: pakto [-b -c -m -r# -t#] [file]...\n"
      "\n"
      "flags: -b      Output blank line.\n"
      "       -c      Comment control.\n"
      "       -m      Modula-2 mode (not fully supported).\n"
      "       -r#     Set right limit.\n"
      "       -t#     Specify tab stop.\n";
  std::fwrite(text, 1, sizeof text - 1, stderr);
}

int read_options(int argc, char* const argv[]) {
  for (;;) {
    int c = getopt(argc, argv, OPTION_STRING);
    switch (c) {
      case -1:
        return optind;
      case 'b':
      case 'B':
        blank_lines ^= 1;
        break;
      case 'c':
      case 'C':
        comment_control ^= 1;
        break;
      case 'm':
      case 'M':
        modula_mode ^= 1;
        break;
      case 'r':
      case 'R':
        if (!read_bounded(right_limit, static_cast<char>(c), "right limit"))
          return -1;
        break;
      case 't':
      case 'T':
        if (!read_bounded(tab_stop, static_cast<char>(c), "tab stop"))
          return -1;
        break;
      default:
        usage();
        return -1;
    }
  }
}

}  // namespace pakto
