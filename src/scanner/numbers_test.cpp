// Numeric literals of both languages: where each ends, what its text is,
// the Modula-2 suffix check and the length limits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using namespace pakto_test;



// An "e" or "E" behind the digits is taken before anything behind it is looked at, and the sign
// and the digits after it are both optional. So "12east" gives "12e" and leaves "ast", while
// "12abc" stops at "a", which is no exponent letter. A second "." ends the number: "1.5.3" has had
// its fraction when it comes.
TEST(PascalNumbers, FindTheEndOfEachForm) {
  check_scans({
      {"3.14e-2;", {"NUMBER 3.14e-2", "DELIMITER ;"}},
      {"1.5e+10)", {"NUMBER 1.5e+10", "RPAREN )"}},
      {"2E10 7", {"NUMBER 2E10", "NUMBER 7"}},
      {"1..5", {"NUMBER 1", "SYMBOL ..", "NUMBER 5"}},
      {"1.5.3", {"NUMBER 1.5", "SYMBOL .", "NUMBER 3"}},
      {"12abc", {"NUMBER 12", "WORD abc"}},
      {"12east", {"NUMBER 12e", "WORD ast"}},
      {"1e\nx", {"NUMBER 1e", "WORD x"}},
      {"1e+x", {"NUMBER 1e+", "WORD x"}},
      {"$FF;", {"NUMBER $FF", "DELIMITER ;"}},
      {"$G", {"NUMBER $", "WORD G"}},
      {"$ffH", {"NUMBER $ff", "WORD H"}},
      {"#13;", {"NUMBER #13", "DELIMITER ;"}},
      {"#$0D;", {"NUMBER #$0D", "DELIMITER ;"}},
      {"#$;", {"NUMBER #$", "DELIMITER ;"}},
      {"#1.5", {"NUMBER #1", "SYMBOL .", "NUMBER 5"}},
  }, PASCAL);
}

// When no digit follows the ".", scan_fraction returns false and the exponent is not tried either,
// so "1.e5" gives the word "e5" and not a real. The "." then joins what follows as any symbol
// does, hence ".)" as one token.
TEST(PascalNumbers, DotThatBeginsNoFractionIsTheNextToken) {
  check_scans({
      {"1.)", {"NUMBER 1", "SYMBOL .)"}},
      {"1.;", {"NUMBER 1", "SYMBOL .", "DELIMITER ;"}},
      {"1.", {"NUMBER 1", "SYMBOL ."}},
      {"1.\nx", {"NUMBER 1", "SYMBOL .", "WORD x"}},
      {"1.\r\nx", {"NUMBER 1", "SYMBOL .", "WORD x"}},
      {"1.e5", {"NUMBER 1", "SYMBOL .", "WORD e5"}},
      {"a[1].x", {"WORD a", "SYMBOL [", "NUMBER 1", "SYMBOL ]", "SYMBOL .",
                  "WORD x"}},
      {"1.\x1a 2", {"NUMBER 1", "SYMBOL ."}},
  }, PASCAL);
}

TEST(PascalNumbers, DotBehindTheIntegerAcrossABlockBoundary) {
  // The byte behind the "." is given back to the reader; it must come back
  // even when reading it took a new block of input.
  std::string input = std::string(64 * 1024 - 2, ' ') + "1.;";
  // 65534 blanks put the "1" at offset 65534 and the "." at 65535, the last byte of the first 64
  // KiB; the ";" is the first byte behind it.
  EXPECT_EQ(scan_all(input, PASCAL),
            (tokens{"NUMBER 1", "SYMBOL .", "DELIMITER ;"}));
  // Here the two bytes on either side of the boundary must still join into one symbol.
  EXPECT_EQ(scan_all(std::string(64 * 1024 - 2, ' ') + "1.)", PASCAL),
            (tokens{"NUMBER 1", "SYMBOL .)"}));
}

TEST(ModulaNumbers, SuffixesExponentsAndFractions) {
  // The first run takes hex digits, so "B", "C" and "E" are in it before the form is known. "E" is
  // counted apart from the other letters: "1EB" has one hex letter, its last byte, and passes as a
  // "B" suffix. In "1E5+3" the run ends at "+", and the "E" already counted lets a sign and digits
  // follow.
  check_scans({
      {"0FFH;", {"NUMBER 0FFH", "DELIMITER ;"}},
      {"0ffh", {"NUMBER 0ffh"}},
      {"17B;", {"NUMBER 17B", "DELIMITER ;"}},
      {"101C;", {"NUMBER 101C", "DELIMITER ;"}},
      {"1EB", {"NUMBER 1EB"}},
      {"1E5;", {"NUMBER 1E5", "DELIMITER ;"}},
      {"1E+5;", {"NUMBER 1E+5", "DELIMITER ;"}},
      {"1E5+3;", {"NUMBER 1E5+3", "DELIMITER ;"}},
      {"2E-x", {"NUMBER 2E-", "WORD x"}},
      {"1.5E3;", {"NUMBER 1.5E3", "DELIMITER ;"}},
      {"1.5e-3", {"NUMBER 1.5e-3"}},
      {"1..5", {"NUMBER 1", "SYMBOL ..", "NUMBER 5"}},
      {"12x", {"NUMBER 12", "WORD x"}},
      {"1.5H", {"NUMBER 1.5", "WORD H"}},
      // A real may end in its ".", before an exponent too; "1..5" stays a
      // range.
      {"1.", {"NUMBER 1."}},
      {"1.E5", {"NUMBER 1.E5"}},
      {"1.E-3;", {"NUMBER 1.E-3", "DELIMITER ;"}},
      {"1.)", {"NUMBER 1.", "RPAREN )"}},
      {"x := 1. ;", {"WORD x", "SYMBOL :=", "NUMBER 1.", "DELIMITER ;"}},
      {"1.x", {"NUMBER 1.", "WORD x"}},
      {"$FF #13", {"SYMBOL $", "WORD FF", "SYMBOL #", "NUMBER 13"}},
  }, MODULA);
}

TEST(ModulaNumbers, HexLettersWithoutSuffixStopTheRun) {
  // Two hex letters and no "H" behind them fail whatever the last letter is.
  EXPECT_EQ(diagnostic_of("x\n12AB;", MODULA),
            "pakto: Invalid numeric format /12AB/ ('H' expected) at #2\n");
  // One hex letter passes only when it is a suffix letter, which "F" is not.
  EXPECT_THAT(diagnostic_of("0F", MODULA), testing::HasSubstr("/0F/"));
  // The suffix letter must also end the run; here the last byte is "5".
  EXPECT_THAT(diagnostic_of("1B5", MODULA), testing::HasSubstr("/1B5/"));
}

TEST(NumberLimits, TextNeverPasses1023Characters) {
  std::string digits(1023, '7');
  EXPECT_EQ(scan_all(digits, PASCAL), (tokens{"NUMBER " + digits}));
  EXPECT_EQ(diagnostic_of(digits + "7", PASCAL),
            "pakto: number too long at #1\n");
  // The prefix counts toward the limit: "#" and 1022 digits make 1023.
  std::string code = "#" + std::string(1022, '7');
  EXPECT_EQ(scan_all(code, PASCAL), (tokens{"NUMBER " + code}));
  EXPECT_EQ(diagnostic_of(code + "7", PASCAL),
            "pakto: number too long at #1\n");
  std::string hex = "$" + std::string(1022, 'F');
  EXPECT_EQ(scan_all(hex, PASCAL), (tokens{"NUMBER " + hex}));
  EXPECT_EQ(diagnostic_of(hex + "F", PASCAL),
            "pakto: hex number too long at #1\n");
  std::string code_hex = "#$" + std::string(1021, 'F');
  EXPECT_EQ(scan_all(code_hex, PASCAL), (tokens{"NUMBER " + code_hex}));
  EXPECT_EQ(diagnostic_of(code_hex + "F", PASCAL),
            "pakto: hex number too long at #1\n");
  // This input breaks two rules, the length and the missing "H". The length is reported because
  // the broken limit is checked before the hex letters.
  EXPECT_EQ(diagnostic_of(digits + "F", MODULA),
            "pakto: number too long at #1\n");
}

TEST(NumberLimits, NoRoomForDotExponentSignOrSuffix) {
  std::string digits(1023, '7');
  for (const char* tail : {".5", "e5"})
    EXPECT_EQ(diagnostic_of(digits + tail, PASCAL),
              "pakto: number too long at #1\n")
        << tail;
  // The "e" is the 1023rd character and still fits; the "+" is the first without room.
  std::string with_e = std::string(1022, '7') + "e";
  EXPECT_EQ(diagnostic_of(with_e + "+5", PASCAL),
            "pakto: number too long at #1\n");
  EXPECT_EQ(diagnostic_of(digits + "H", MODULA),
            "pakto: number too long at #1\n");
  // A "." that begins no fraction needs no room: it is the next token.
  EXPECT_EQ(scan_all(digits + "..", PASCAL),
            (tokens{"NUMBER " + digits, "SYMBOL .."}));
  // In Modula-2 the "." of a real is part of it and must fit.
  EXPECT_EQ(diagnostic_of(digits + ".", MODULA),
            "pakto: number too long at #1\n");
  // The second "." is seen before the first is taken, so a range needs no room even at the limit.
  EXPECT_EQ(scan_all(digits + "..", MODULA),
            (tokens{"NUMBER " + digits, "SYMBOL .."}));
}

}  // namespace
