// Numeric literals of both languages. The rules only find where a literal
// ends (and check the Modula-2 letter suffixes); the text is the input bytes.
#include "driver/settings.h"
#include "scanner/scan.h"
#include "scanner/scanner.h"

namespace pakto {

namespace {

void make_room(const char* message) {
  if (token_len >= MAX_TOKEN_LEN) fatal("%s", message);
}

// Takes lookahead into the literal, which must still have room for it.
void take(const char* message = "number too long") {
  make_room(message);
  save_and_read();
}

bool is_exponent_letter(int c) { return c == 'e' || c == 'E'; }
bool is_sign(int c) { return c == '+' || c == '-'; }

// A "." behind the integer digits. It begins a fraction only when a digit
// follows; otherwise the literal ends before it, and the "." and the byte
// behind it are left for the next tokens (".." of a range, "." of a field).
// Returns false when the literal ended there.
bool scan_fraction() {
  if (lookahead != '.') return true;
  int behind = read_char();
  if (!is_digit(behind)) {
    unread_char(behind);
    lookahead = '.';
    return false;
  }
  make_room("number too long");
  save('.');
  lookahead = behind;
  scan_digits();
  return true;
}

void scan_sign_and_digits() {
  if (is_sign(lookahead)) take();
  scan_digits();
}

bool is_letter_suffix(char c) {
  return c == 'B' || c == 'b' || c == 'C' || c == 'c';
}

token_kind scan_modula_number() {
  int exponent_letters = 0;
  int hex_letters = 0;
  scan_hex_digits(exponent_letters, hex_letters);
  if (lookahead == 'H' || lookahead == 'h') {
    take();
    return TOK_NUMBER;
  }
  if (hex_letters != 0) {
    if (hex_letters == 1 && is_letter_suffix(token_text[token_len - 1]))
      return TOK_NUMBER;
    token_text[token_len] = '\0';
    fatal("Invalid numeric format /%s/ ('H' expected)", token_text);
  }
  if (exponent_letters == 0) {
    if (!scan_fraction()) return TOK_NUMBER;
    if (!is_exponent_letter(lookahead)) return TOK_NUMBER;
    take();
  }
  scan_sign_and_digits();
  return TOK_NUMBER;
}

}  // namespace

int scan_digits() {
  int count = 0;
  for (; is_digit(lookahead); ++count) take();
  return count;
}

int scan_hex_digits(int& exponent_letters, int& hex_letters) {
  exponent_letters = 0;
  hex_letters = 0;
  int count = 0;
  for (; is_hex_digit(lookahead); ++count) {
    if (is_exponent_letter(lookahead))
      ++exponent_letters;
    else if (!is_digit(lookahead))
      ++hex_letters;
    take();
  }
  return count;
}

token_kind scan_dollar_hex() {
  save_and_read();
  while (is_hex_digit(lookahead)) take("hex number too long");
  return TOK_NUMBER;
}

token_kind scan_pascal_number() {
  scan_digits();
  if (!scan_fraction()) return TOK_NUMBER;
  if (!is_exponent_letter(lookahead)) return TOK_NUMBER;
  take();
  scan_sign_and_digits();
  return TOK_NUMBER;
}

token_kind scan_number() {
  return modula_mode ? scan_modula_number() : scan_pascal_number();
}

}  // namespace pakto
