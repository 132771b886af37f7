// Numeric literals of both languages. The rules only find where a literal
// ends (and check the Modula-2 letter suffixes); the text is the input bytes.
#include "driver/settings.h"
#include "scanner/scan.h"
#include "scanner/scanner.h"

namespace pakto {

namespace {

// A literal being scanned: where it begins, and the next byte to look at.
struct literal {
  byte_ptr start;
  byte_ptr p;

  unsigned char next() const { return *p; }
  // Takes the next byte, for which the literal must still have room.
  void take(const char* message = "number too long") {
    if (p - start >= MAX_TOKEN_LEN) fatal("%s", message);
    ++p;
  }
};

bool is_exponent_letter(unsigned char c) { return c == 'e' || c == 'E'; }
bool is_sign(unsigned char c) { return c == '+' || c == '-'; }

// A run of digits, in one step: the literal has room for it when its last
// digit fits.
void scan_digits(literal& lit) {
  byte_ptr end = skip_digits(lit.p);
  if (end - lit.start > MAX_TOKEN_LEN) fatal("number too long");
  lit.p = end;
}

// A "." behind the integer digits. It begins a fraction only when a digit
// follows; otherwise the literal ends before it, and the "." and the byte
// behind it are left for the next tokens (".." of a range, "." of a field).
// Returns false when the literal ended there.
bool scan_fraction(literal& lit) {
  if (lit.next() != '.') return true;
  if (!is_digit(lit.p[1])) return false;
  lit.take();
  scan_digits(lit);
  return true;
}

void scan_sign_and_digits(literal& lit) {
  if (is_sign(lit.next())) lit.take();
  scan_digits(lit);
}

bool is_letter_suffix(unsigned char c) {
  return c == 'B' || c == 'b' || c == 'C' || c == 'c';
}

byte_ptr scan_pascal_number(literal lit) {
  scan_digits(lit);
  if (!scan_fraction(lit) || !is_exponent_letter(lit.next())) return lit.p;
  lit.take();
  scan_sign_and_digits(lit);
  return lit.p;
}

byte_ptr scan_modula_number(literal lit) {
  int exponent_letters = 0;
  int hex_letters = 0;
  for (; is_hex_digit(lit.next()); lit.take()) {
    if (is_exponent_letter(lit.next()))
      ++exponent_letters;
    else if (!is_digit(lit.next()))
      ++hex_letters;
  }
  if (lit.next() == 'H' || lit.next() == 'h') {
    lit.take();
    return lit.p;
  }
  if (hex_letters != 0) {
    if (hex_letters == 1 && is_letter_suffix(lit.p[-1])) return lit.p;
    fatal("Invalid numeric format /%.*s/ ('H' expected)",
          static_cast<int>(lit.p - lit.start),
          reinterpret_cast<const char*>(lit.start));
  }
  if (exponent_letters == 0) {
    if (!scan_fraction(lit) || !is_exponent_letter(lit.next())) return lit.p;
    lit.take();
  }
  scan_sign_and_digits(lit);
  return lit.p;
}

// The hex digits behind the "$" at `dollar` of a literal that begins at
// start.
byte_ptr scan_hex_behind(byte_ptr start, byte_ptr dollar) {
  literal lit{start, dollar + 1};
  while (is_hex_digit(lit.next())) lit.take("hex number too long");
  return lit.p;
}

}  // namespace

byte_ptr scan_number(byte_ptr start) {
  literal lit{start, start};
  return modula_mode ? scan_modula_number(lit) : scan_pascal_number(lit);
}

byte_ptr scan_dollar_hex(byte_ptr start) { return scan_hex_behind(start, start); }

byte_ptr scan_char_code(byte_ptr start) {
  if (start[1] == '$') return scan_hex_behind(start, start + 1);
  literal lit{start, start + 1};
  scan_digits(lit);
  return lit.p;
}

}  // namespace pakto
