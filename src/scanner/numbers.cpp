// Numeric literals of both languages. The rules only find where a literal
// ends (and check the Modula-2 letter suffixes); the text is the input bytes.
#include "scanner/readers.h"
#include "scanner/scan.h"
#include "scanner/symbols.h"

namespace pakto {

namespace {

// A literal being scanned: where it begins, the next byte to look at, and
// the first limit it broke. Scanning goes on to the literal's end after a
// broken limit (every byte it takes was tested, so it never passes the end
// of the window); the literal is then reported instead of returned.
struct literal {
  byte_ptr start;
  byte_ptr p;
  diagnostic broken = diagnostic::none;

  unsigned char next() const { return *p; }
  // Takes the next byte, for which the literal must still have room.
  void take(diagnostic too_long = diagnostic::number_too_long) {
    if (p - start >= MAX_TOKEN_LEN) note(too_long);
    ++p;
  }
  void note(diagnostic what) {
    if (broken == diagnostic::none) broken = what;
  }
};

byte_ptr finish(scanner& s, const literal& lit) {
  return lit.broken == diagnostic::none ? lit.p : fail(s, lit.broken);
}

bool is_exponent_letter(unsigned char c) { return c == 'e' || c == 'E'; }
bool is_sign(unsigned char c) { return c == '+' || c == '-'; }

// A run of digits, in one step: the literal has room for it when its last
// digit fits.
void scan_digits(literal& lit) {
  byte_ptr end = skip_digits(lit.p);
  if (end - lit.start > MAX_TOKEN_LEN) lit.note(diagnostic::number_too_long);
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

// Modula-2: a real may end with its "." ("1.", "1.E5"), so a "." behind
// the integer digits belongs to the number unless a second "." makes it a
// range ("1..5").
void scan_modula_fraction(literal& lit) {
  if (lit.next() != '.' || lit.p[1] == '.') return;
  lit.take();
  scan_digits(lit);
}

void scan_sign_and_digits(literal& lit) {
  if (is_sign(lit.next())) lit.take();
  scan_digits(lit);
}

bool is_letter_suffix(unsigned char c) {
  return c == 'B' || c == 'b' || c == 'C' || c == 'c';
}

byte_ptr scan_pascal_number(scanner& s, literal lit) {
  scan_digits(lit);
  if (scan_fraction(lit) && is_exponent_letter(lit.next())) {
    lit.take();
    scan_sign_and_digits(lit);
  }
  return finish(s, lit);
}

byte_ptr scan_modula_number(scanner& s, literal lit) {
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
    return finish(s, lit);
  }
  if (lit.broken != diagnostic::none) return finish(s, lit);
  if (hex_letters != 0) {
    if (hex_letters == 1 && is_letter_suffix(lit.p[-1])) return lit.p;
    return fail(s, diagnostic::invalid_numeric_format, lit.start,
                static_cast<int>(lit.p - lit.start));
  }
  if (exponent_letters == 0) {
    scan_modula_fraction(lit);
    if (!is_exponent_letter(lit.next())) return finish(s, lit);
    lit.take();
  }
  scan_sign_and_digits(lit);
  return finish(s, lit);
}

}  // namespace

byte_ptr scan_number(scanner& s, byte_ptr start) {
  literal lit{start, start};
  return s.options.modula_mode ? scan_modula_number(s, lit)
                               : scan_pascal_number(s, lit);
}

byte_ptr scan_dollar_hex(scanner& s, byte_ptr start) {
  const byte_ptr end = read_hex_literal(start);
  return end - start > MAX_TOKEN_LEN ? fail(s, diagnostic::hex_number_too_long) : end;
}

}  // namespace pakto
