/*
 * Reads a source map back from its JSON text and unpacks its mappings into one list of segments
 * per output line. The JSON reader walks the text once, keeping the fields it needs and passing
 * over the others; the mappings are decoded last, from Base64 VLQ differences into absolute
 * positions. Failure at any step returns false with a reason in `why`, and the results may then be
 * partly filled.
 */
#include "driver/map_reader.h"

#include <cstdlib>

namespace pakto {

namespace {

// Gives 0 to 63, or -1 for any other byte, the padding "=" included.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// One Base64 VLQ value from text[at] on.
bool read_vlq(const std::string& text, std::size_t& at, int64_t& value, std::string& why) {
  uint64_t bits = 0;
  int shift = 0;
  for (;;) {
    if (at >= text.size()) {
      why = "a field of the mappings is cut short";
      return false;
    }
    // Each digit carries five bits, lowest group first, and its bit 32 says that another follows.
    // "gB" is 32 then 1: the first adds 0 and goes on, the second adds 1 << 5, so bits is 32 and
    // the value 16.
    const int digit = base64_value(text[at++]);
    if (digit < 0) {
      why = "the mappings hold a byte that is no Base64 digit";
      return false;
    }
    // A twelfth digit, at shift 55, still fits in 64 bits; one more, at shift 60, could lose its
    // top bit.
    if (shift > 55) {
      why = "a field of the mappings is too large";
      return false;
    }
    bits |= static_cast<uint64_t>(digit & 31) << shift;
    shift += 5;
    if ((digit & 32) == 0) break;
  }
  // The lowest bit is the sign and the rest the magnitude: "D" is 3, which gives -1.
  const int64_t magnitude = static_cast<int64_t>(bits >> 1);
  value = (bits & 1) != 0 ? -magnitude : magnitude;
  return true;
}

// A small reader of the JSON of a map.
struct json_text {
  // Held by reference, so the text must outlive the reader.
  const std::string& s;
  std::size_t at = 0;
  std::string why;

  void skip_space() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r'))
      ++at;
  }
  bool fail(const char* reason) {
    // The first reason is kept. The result is false in either case, so that a caller can fail and
    // return in one expression.
    if (why.empty()) why = reason;
    return false;
  }
  bool expect(char c) {
    skip_space();
    if (at >= s.size() || s[at] != c) return fail("it is not JSON of the shape of a map");
    ++at;
    return true;
  }
  // Skips white space but leaves `at` on the character itself, which is why callers step over a
  // comma with a plain ++at after it.
  bool peek(char c) {
    skip_space();
    return at < s.size() && s[at] == c;
  }
  bool hex4(unsigned& value) {
    if (at + 4 > s.size()) return fail("a string of it is cut short");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s[at++];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
      else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') value |= static_cast<unsigned>((c | 0x20) - 'a' + 10);
      else return fail("a string of it holds a bad escape");
    }
    return true;
  }
  // Takes one value of four hex digits, so at most 0xFFFF and three bytes. 0xE9 becomes C3 A9.
  void put_utf8(std::string& to, unsigned cp) {
    if (cp < 0x80) {
      to += static_cast<char>(cp);
    } else if (cp < 0x800) {
      to += static_cast<char>(0xC0 | (cp >> 6));
      to += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      to += static_cast<char>(0xE0 | (cp >> 12));
      to += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      to += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool string(std::string& to) {
    if (!expect('"')) return false;
    to.clear();
    for (;;) {
      // Only a closing quote ends the string well; text that runs out before it, or right after a
      // backslash, is refused.
      if (at >= s.size()) return fail("a string of it is cut short");
      char c = s[at++];
      if (c == '"') return true;
      if (c != '\\') {
        to += c;
        continue;
      }
      if (at >= s.size()) return fail("a string of it is cut short");
      c = s[at++];
      switch (c) {
        case '"': case '\\': case '/': to += c; break;
        case 'b': to += '\b'; break;
        case 'f': to += '\f'; break;
        case 'n': to += '\n'; break;
        case 'r': to += '\r'; break;
        case 't': to += '\t'; break;
        case 'u': {
          unsigned cp;
          if (!hex4(cp)) return false;
          put_utf8(to, cp);
          break;
        }
        default: return fail("a string of it holds a bad escape");
      }
    }
  }
  bool number(double& value) {
    skip_space();
    const char* begin = s.c_str() + at;
    char* end = nullptr;
    value = std::strtod(begin, &end);
    // When strtod finds no number it leaves `end` at the start, which is how a value of no known
    // kind is refused here too.
    if (end == begin) return fail("it is not JSON of the shape of a map");
    at += static_cast<std::size_t>(end - begin);
    return true;
  }
  // Any value, passed over; nesting is bounded.
  bool skip_value(int depth = 0) {
    // The outermost value has depth 0, so one at depth 65 is refused; this bounds the recursion
    // whatever the input holds.
    if (depth > 64) return fail("it nests too deep");
    skip_space();
    if (at >= s.size()) return fail("it is cut short");
    const char c = s[at];
    std::string text;
    double n;
    if (c == '"') return string(text);
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++at;
      // An empty object or array is settled here, since the loop below demands at least one value.
      if (peek(close)) return expect(close);
      for (;;) {
        if (c == '{' && !(string(text) && expect(':'))) return false;
        if (!skip_value(depth + 1)) return false;
        if (peek(',')) {
          ++at;
          continue;
        }
        return expect(close);
      }
    }
    for (const char* word : {"true", "false", "null"})
      if (s.compare(at, std::char_traits<char>::length(word), word) == 0) {
        at += std::char_traits<char>::length(word);
        return true;
      }
    return number(n);
  }
};

}  // namespace

bool decode_mappings(const std::string& text, std::size_t source_count,
                     std::vector<std::vector<map_segment_at>>& lines, std::string& why) {
  lines.assign(1, {});
  // Running totals, since every field is stored as a difference from the one before it. The column
  // starts again at each ";", while the source, line and source column carry on across lines.
  // "EAAC" holds 2, 0, 0, 1: it moves the column by 2 and the source column by 1.
  map_segment_at last;
  last.source = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ';') {
      // There is one more list than there are ";", so an output line without segments still has
      // its own, empty list and the index stays the line number.
      lines.emplace_back();
      last.column = 0;
      ++at;
      continue;
    }
    if (text[at] == ',') {
      ++at;
      continue;
    }
    int64_t fields[5];
    int n = 0;
    while (at < text.size() && text[at] != ',' && text[at] != ';') {
      // Tested before the read, so that a sixth field is never stored past the end of the array.
      if (n == 5) {
        why = "a segment of the mappings has more than five fields";
        return false;
      }
      if (!read_vlq(text, at, fields[n++], why)) return false;
    }
    // One field gives a column with no source, four add the source position; a fifth is read but
    // not used.
    if (n != 1 && n != 4 && n != 5) {
      why = "a segment of the mappings has " + std::to_string(n) + " fields";
      return false;
    }
    map_segment_at segment;
    last.column += fields[0];
    segment.column = last.column;
    if (n >= 4) {
      last.source = static_cast<int32_t>(last.source + fields[1]);
      last.line += fields[2];
      last.source_column += fields[3];
      segment.source = last.source;
      segment.line = last.line;
      segment.source_column = last.source_column;
      // Checked against the sum, not the difference, so that a kept segment's source can index the
      // map's list.
      if (segment.source < 0 || static_cast<std::size_t>(segment.source) >= source_count) {
        why = "a segment of the mappings names a source the map does not list";
        return false;
      }
      if (segment.line < 0 || segment.source_column < 0) {
        why = "a segment of the mappings points before its source";
        return false;
      }
    }
    if (segment.column < 0) {
      why = "a segment of the mappings points before its line";
      return false;
    }
    lines.back().push_back(segment);
  }
  return true;
}

bool parse_source_map(const std::string& json, read_map& map, std::string& why) {
  json_text in{json, 0, {}};
  bool has_version = false, has_file = false, has_sources = false, has_mappings = false;
  // Kept aside until the object ends: keys may come in any order, and decoding needs the number of
  // sources.
  std::string mappings;
  bool ok = in.expect('{');
  while (ok && !in.peek('}')) {
    std::string key;
    ok = in.string(key) && in.expect(':');
    if (!ok) break;
    if (key == "version") {
      double version = 0;
      ok = in.number(version) && (version == 3 || in.fail("it is not of revision 3"));
      has_version = ok;
    } else if (key == "file") {
      ok = has_file = in.string(map.file);
    } else if (key == "sources") {
      // A repeated key replaces the earlier list instead of adding to it.
      map.sources.clear();
      ok = in.expect('[');
      while (ok && !in.peek(']')) {
        std::string source;
        ok = in.string(source);
        map.sources.push_back(source);
        if (ok && in.peek(',')) ++in.at;
        else break;
      }
      ok = ok && in.expect(']');
      has_sources = ok;
    } else if (key == "mappings") {
      ok = has_mappings = in.string(mappings);
    } else {
      ok = in.skip_value();
    }
    if (ok && in.peek(',')) ++in.at;
    else break;
  }
  ok = ok && in.expect('}');
  if (ok) {
    in.skip_space();
    // Only white space may follow the closing brace.
    if (in.at != json.size()) ok = in.fail("text follows the map");
  }
  if (!ok) {
    why = in.why;
    return false;
  }
  if (!has_version || !has_file || !has_sources || !has_mappings) {
    why = "it lacks one of version, file, sources and mappings";
    return false;
  }
  return decode_mappings(mappings, map.sources.size(), map.lines, why);
}

}  // namespace pakto
