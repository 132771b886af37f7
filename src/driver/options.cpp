#include "driver/options.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace pakto {

namespace {

void complain(const option_scanner& scan, const char* program, const char* what,
              char letter) {
  if (scan.report)
    std::fprintf(stderr, "%s: %s -- %c\n", program ? program : "", what, letter);
}

bool is_leading_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

int next_option(option_scanner& scan, int argc, char* const argv[],
                const char* optstring) {
  scan.value = nullptr;
  for (;;) {
    if (scan.next_letter == nullptr) {
      if (scan.next_word >= argc || argv[scan.next_word] == nullptr) return -1;
      const char* word = argv[scan.next_word];
      if (word[0] != '-' || word[1] == '\0') return -1;
      if (word[1] == '-') {
        ++scan.next_word;
        if (word[2] == '\0') return -1;  // "--" ends the options
        scan.value = word;
        return LONG_OPTION;
      }
      scan.next_letter = word + 1;
    }
    char c = *scan.next_letter;
    if (c == '\0') {
      ++scan.next_word;
      scan.next_letter = nullptr;
      continue;
    }
    ++scan.next_letter;
    const char* known = c == ':' ? nullptr : std::strchr(optstring, c);
    if (known == nullptr) {
      complain(scan, argv[0], "illegal option", c);
      return '?';
    }
    if (known[1] != ':') return c;
    if (*scan.next_letter != '\0') {
      scan.value = scan.next_letter;
      scan.next_word += 1;
    } else if (scan.next_word + 1 < argc) {
      scan.value = argv[scan.next_word + 1];
      scan.next_word += 2;
    } else {
      complain(scan, argv[0], "option requires an argument", c);
      return '?';
    }
    scan.next_letter = nullptr;
    return c;
  }
}

value_outcome read_option_value(const char* text, long long& value) {
  const char* p = text;
  while (is_leading_space(*p)) ++p;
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

// Reads an option value into a setting of 1..MAX_SETTING. Returns false
// when the value is out of range and the run must stop.
bool read_bounded(int16_t& setting, char letter, const char* text, const char* name) {
  long long value = 0;
  switch (read_option_value(text, value)) {
    case value_outcome::empty:
      return true;
    case value_outcome::no_number:
      std::fprintf(stderr, "invalid -%c%s\n", letter, text);
      return true;
    case value_outcome::number:
      break;
  }
  if (value > MAX_SETTING) {
    // "leage" and the missing newline are the program's own, kept as they
    // have always been written: scripts match this message.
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

// Reads the number of workers of -j: 1..MAX_WORKERS. Returns false, with a
// message, when there is no number or it is out of range.
bool read_workers(int& workers, const char* text) {
  long long value = 0;
  if (read_option_value(text, value) != value_outcome::number) {
    std::fprintf(stderr, "pakto: -j needs a number, not %s\n", text);
    return false;
  }
  if (value < 1 || value > MAX_WORKERS) {
    std::fprintf(stderr, "pakto: -j takes 1 to %d workers, not %lld\n", MAX_WORKERS, value);
    return false;
  }
  workers = static_cast<int>(value);
  return true;
}

// Writes the usage text: on standard error after a mistake or -h, on
// standard output when --help asks for it.
void usage(std::FILE* to) {
  // The banner is the program's own text, byte for byte: the two bytes
  // 0x83 0xC0 are a Greek beta in Shift-JIS, not UTF-8.
  static const char text[] =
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
  std::fwrite(text, 1, sizeof text - 1, to);
}

// The long options that set something: --map, --map=FILE,
// --translate=MAPS and --nested. False for any other word.
bool take_setting_option(const char* word, settings& chosen) {
  if (std::strcmp(word, "--map") == 0) {
    chosen.map_beside = true;
    chosen.map_file = nullptr;
    return true;
  }
  if (std::strncmp(word, "--map=", 6) == 0) {
    chosen.map_file = word + 6;
    chosen.map_beside = false;
    return true;
  }
  if (std::strncmp(word, "--translate=", 12) == 0) {
    chosen.translate_maps = word + 12;
    return true;
  }
  if (std::strcmp(word, "--nested") == 0) {
    chosen.nested_comments = true;
    return true;
  }
  return false;
}

// Whether the map options fit the rest of the command line; false with a
// message when not.
bool maps_asked_rightly(const settings& chosen) {
  if (chosen.translate_maps != nullptr && *chosen.translate_maps == '\0') {
    std::fputs("pakto: --translate needs a map: --translate=MAP[,MAP...]\n", stderr);
    return false;
  }
  if (chosen.output_dir == nullptr &&
      (chosen.map_beside || (chosen.map_file != nullptr && *chosen.map_file == '\0'))) {
    std::fputs("pakto: --map needs a file name: --map=FILE\n", stderr);
    return false;
  }
  if (chosen.output_dir != nullptr && chosen.map_file != nullptr) {
    std::fputs("pakto: under -o, --map takes no file name: each map goes beside its output\n",
               stderr);
    return false;
  }
  return true;
}

// The long options of the tree mode. False for a word that is none of
// them.
bool take_tree_option(const char* word, settings& chosen) {
  static const char EXCLUDE[] = "--exclude=";
  static const char EXT[] = "--ext=";
  if (std::strcmp(word, "--all") == 0) {
    chosen.copy_others = true;
  } else if (std::strcmp(word, "--delete") == 0) {
    chosen.delete_stale = true;
  } else if (std::strncmp(word, EXCLUDE, sizeof EXCLUDE - 1) == 0 && word[sizeof EXCLUDE - 1]) {
    chosen.excludes.emplace_back(word + sizeof EXCLUDE - 1);
  } else if (std::strncmp(word, EXT, sizeof EXT - 1) == 0) {
    // A list of suffixes, each with its point or without: "pas,.pp".
    chosen.extensions.clear();
    for (const char* at = word + sizeof EXT - 1; *at != '\0';) {
      const char* comma = std::strchr(at, ',');
      std::string suffix(at, comma ? static_cast<std::size_t>(comma - at) : std::strlen(at));
      if (!suffix.empty()) chosen.extensions.push_back(suffix[0] == '.' ? suffix : "." + suffix);
      at = comma ? comma + 1 : at + std::strlen(at);
    }
    if (chosen.extensions.empty()) return false;
  } else {
    return false;
  }
  return true;
}

// The long options: --help and --version end the run with status 0, those
// of the tree mode are taken; any other word is a mistake, reported with
// the usage text. False: the options go on.
bool answer_long_option(const char* program, const char* word, settings& chosen,
                        command_line& answer) {
  if (std::strcmp(word, "--help") == 0) {
    usage(stdout);
    answer = {false, 0, 0};
    return true;
  }
  if (std::strcmp(word, "--version") == 0) {
    std::printf("pakto %s\n", PAKTO_VERSION);
    answer = {false, 0, 0};
    return true;
  }
  if (take_tree_option(word, chosen)) return false;
  std::fprintf(stderr, "%s: unrecognized option '%s'\n", program ? program : "", word);
  usage(stderr);
  answer = {false, 0, 1};
  return true;
}

}  // namespace

command_line read_options(int argc, char* const argv[], settings& chosen) {
  const command_line stop_with_failure{false, 0, 1};
  option_scanner scan;
  for (;;) {
    int c = next_option(scan, argc, argv, OPTION_STRING);
    switch (c) {
      case -1:
        if (!maps_asked_rightly(chosen)) return stop_with_failure;
        return {true, scan.next_word, 0};
      case LONG_OPTION: {
        if (take_setting_option(scan.value, chosen)) break;
        command_line answer;
        if (answer_long_option(argv[0], scan.value, chosen, answer)) return answer;
        break;
      }
      case 'b':
      case 'B':
        chosen.blank_lines = !chosen.blank_lines;
        break;
      case 'c':
      case 'C':
        chosen.comment_control = !chosen.comment_control;
        break;
      case 'm':
      case 'M':
        chosen.modula_mode = !chosen.modula_mode;
        break;
      case 's':
      case 'S':
        chosen.strip_comments = !chosen.strip_comments;
        break;
      case 'o':
      case 'O':
        if (*scan.value == '\0') {
          std::fputs("pakto: -o needs a folder name\n", stderr);
          return stop_with_failure;
        }
        chosen.output_dir = scan.value;
        break;
      case 'j':
      case 'J':
        if (!read_workers(chosen.workers, scan.value)) return stop_with_failure;
        break;
      case 'r':
      case 'R':
        if (!read_bounded(chosen.right_limit, static_cast<char>(c), scan.value,
                          "right limit"))
          return stop_with_failure;
        break;
      case 't':
      case 'T':
        if (!read_bounded(chosen.tab_stop, static_cast<char>(c), scan.value,
                          "tab stop"))
          return stop_with_failure;
        break;
      default:
        usage(stderr);
        return stop_with_failure;
    }
  }
}

}  // namespace pakto
