// Assembler blocks: the lines between "asm" and its "end", squeezed and
// kept whole, what closes the block and what does not, and the limits of a
// line.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using namespace pakto_test;

// An ASM_OPEN piece stopped at a newline, which finish_piece writes back as its last byte; an ASM
// piece stopped at the closing "end", so its text has none. With "end" first after the white space
// there is no piece at all, just the word.
TEST(Assembler, EachLineIsOnePieceWithItsBlanksSqueezed) {
  check_scans({
      {"asm\n  mov   ax,\t 1  \n  int 21h\nend",
       {"WORD asm", "ASM_OPEN mov ax, 1\n", "ASM_OPEN int 21h\n", "WORD end"}},
      {"asm mov ax, 1 end;",
       {"WORD asm", "ASM mov ax, 1", "WORD end", "DELIMITER ;"}},
      {"ASM nop; nop END", {"WORD ASM", "ASM nop; nop", "WORD END"}},
      {"asm end", {"WORD asm", "WORD end"}},
      {"asm\nend", {"WORD asm", "WORD end"}},
      // Nothing in the block is read as Pascal.
      {"asm cmp ax, 0FFFFh; les di,p; @@1: jmp @@1 end",
       {"WORD asm", "ASM cmp ax, 0FFFFh; les di,p; @@1: jmp @@1", "WORD end"}},
      {"asm\f\v x \f end", {"WORD asm", "ASM x", "WORD end"}},
  });
}

// In squeeze_line an identifier byte or "@" right before "end" keeps the block open, which covers
// "xend" and "@end"; "end_x" fails on the byte behind. A comment is copied whole and judged by its
// opening byte, so "{x}end" closes at once, as "a+end" does.
TEST(Assembler, OnlyAWholeEndOutsideCommentsAndQuotesClosesTheBlock) {
  check_scans({
      {"asm @@end: jmp @end\n end_x xend: end",
       {"WORD asm", "ASM_OPEN @@end: jmp @end\n", "ASM end_x xend:", "WORD end"}},
      {"asm { end } (* end *) // end\nend",
       {"WORD asm", "ASM_OPEN { end } (* end *) // end\n", "WORD end"}},
      {"asm db 'end', \"end\" end",
       {"WORD asm", "ASM db 'end', \"end\"", "WORD end"}},
      {"asm {x}end", {"WORD asm", "ASM {x}", "WORD end"}},
      {"asm a+end", {"WORD asm", "ASM a+", "WORD end"}},
      {"asm End.", {"WORD asm", "WORD End", "FINAL_DOT ."}},
  });
}

// An unclosed quote leaves no state behind: its run stops before the newline, and the next line is
// read afresh, so "nop end" there still closes the block.
TEST(Assembler, CommentsAndQuotedRunsStayByteForByte) {
  check_scans({
      {"asm db 'a  b',  \"c\t d\" , 0 end",
       {"WORD asm", "ASM db 'a  b', \"c\t d\" , 0", "WORD end"}},
      {"asm mov {  two   blanks  } ax end",
       {"WORD asm", "ASM mov {  two   blanks  } ax", "WORD end"}},
      // A quoted run closes at the line end.
      {"asm db 'open\n nop end",
       {"WORD asm", "ASM_OPEN db 'open\n", "ASM nop", "WORD end"}},
      // A Shift-JIS trail byte does not close a brace comment, but a "}"
      // after well-formed UTF-8 does; a quote always closes its run.
      {"asm {\x81} end } db '\x81' end",
       {"WORD asm", "ASM {\x81} end } db '\x81'", "WORD end"}},
      {"asm {Fu\xC3\x9F} end", {"WORD asm", "ASM {Fu\xC3\x9F}", "WORD end"}},
      {"asm (*) end *) end", {"WORD asm", "ASM (*) end *)", "WORD end"}},
  });
}

// An open comment is carried in the scanner's mode, so the next line skips no white space and is
// copied before any squeezing. Hence the kept indent of "b" and a piece that is just a newline;
// behind the closer, "mov   ax" is squeezed again.
TEST(Assembler, CommentsAcrossLinesAreCutAtTheirNewlines) {
  check_scans({
      {"asm nop { a\n    b   \n\n  } mov   ax,1\nend",
       {"WORD asm", "ASM_OPEN nop { a\n", "ASM_OPEN     b   \n", "ASM_OPEN \n",
        "ASM_OPEN   } mov ax,1\n", "WORD end"}},
      {"asm (* a\n*) end", {"WORD asm", "ASM_OPEN (* a\n", "ASM *)", "WORD end"}},
  });
}

TEST(Assembler, EmptyLinesAreWhiteSpaceOrBlankLines) {
  check_scans({
      {"asm\n\n nop\n\n\n nop\n\nend",
       {"WORD asm", "ASM_OPEN nop\n", "ASM_OPEN nop\n", "WORD end"}},
      // With blank lines kept, as between lines of code: halved.
      {"asm\n\n nop\n\n\n nop\n\nend",
       {"WORD asm", "BLANK_LINE \n", "ASM_OPEN nop\n", "BLANK_LINE \n",
        "ASM_OPEN nop\n", "BLANK_LINE \n", "WORD end"},
       BLANKS},
      {"asm nop\n\nend", {"WORD asm", "ASM_OPEN nop\n", "BLANK_LINE \n", "WORD end"},
       BLANKS},
  });
}

// Had "&asm" opened a block, the input would end inside it and the scan would fail; had the
// comment or the string done so, "x" would come out as an assembler piece.
TEST(Assembler, OnlyPascalHasBlocksAndOnlyTheWordAsmOpensOne) {
  check_scans({
      {"asm x end", {"WORD asm", "WORD x", "WORD end"}, MODULA},
      {"asmx := 1; &asm", {"WORD asmx", "SYMBOL :=", "NUMBER 1", "DELIMITER ;",
                           "WORD &asm"}},
      {"{asm} 'asm' x", {"LEAD_COMMENT {asm}", "STRING 'asm'", "WORD x"}},
  });
}

TEST(Assembler, LineLimitAndTheEndOfTheInput) {
  const std::string full(1023, 'x');
  EXPECT_EQ(scan_all("asm\n" + full + "\nend"),
            (tokens{"WORD asm", "ASM_OPEN " + full + "\n", "WORD end"}));
  // The blanks before the closing "end" belong to the line's source.
  const std::string almost(1022, 'x');
  EXPECT_EQ(scan_all("asm " + almost + " end"),
            (tokens{"WORD asm", "ASM " + almost, "WORD end"}));
  // The piece would be just 1022 bytes, but its source is 1022 + 2 = 1024. No take() refuses a
  // byte here; too_long() in finish_piece catches it.
  EXPECT_EQ(diagnostic_of("asm " + almost + "  end"), "pakto: asm line too long at #1\n");
  // Squeezed blanks count: the limit is on the source line.
  EXPECT_EQ(diagnostic_of("asm\n" + full + "x\nend"),
            "pakto: asm line too long at #2\n");
  EXPECT_EQ(diagnostic_of("asm\n" + std::string(1000, 'x') + std::string(100, ' ') + "\nend"),
            "pakto: asm line too long at #2\n");
  // The run of blanks is passed over without a length check, so the error comes later: from take()
  // at the "y", or from finish_piece if the window ends among the blanks.
  EXPECT_EQ(diagnostic_of("asm\n" + std::string(1000, 'x') + std::string(5000, ' ') + "y"),
            "pakto: asm line too long at #2\n");
  // The brace and 1022 of the x's fill the limit of 1023, which falls on neither a newline nor the
  // input's end, so take_read refuses the piece.
  EXPECT_EQ(diagnostic_of("asm {" + full + "}\nend"),
            "pakto: asm line too long at #1\n");
  // The leading white space of a line is no part of it.
  EXPECT_EQ(scan_all("asm\n" + std::string(3000, ' ') + full + "\nend").at(1),
            "ASM_OPEN " + full + "\n");
  EXPECT_EQ(diagnostic_of("x;\nasm\n mov ax, 1\n"), "pakto: EOF in asm block at #4\n");
  EXPECT_EQ(diagnostic_of("asm mov ax, 1"), "pakto: EOF in asm block at #1\n");
  EXPECT_EQ(diagnostic_of("asm db 'x"), "pakto: EOF in asm block at #1\n");
  // An open comment takes precedence over the open block in the message, whether the input ends
  // within a piece, as here, or before one starts, as in the next case.
  EXPECT_EQ(diagnostic_of("asm { x\n y"), "pakto: EOF in comment at #2\n");
  EXPECT_EQ(diagnostic_of("asm { x\n"), "pakto: EOF in comment at #2\n");
}

TEST(Assembler, BlockStateStartsAfreshInEveryStream) {
  const std::string open = "asm nop\n";
  scanner_on_bytes s(open);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_WORD);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_ASM_OPEN);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_ERROR);
  // Were the block of the failed stream still open, "x" would come back as an assembler piece
  // instead of a word.
  const std::string next = "x end";
  s.next_stream(next);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_WORD);
  EXPECT_EQ(std::string(s->text, s->len), "x");
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_WORD);
  EXPECT_EQ(pakto::next_token(*s), pakto::TOK_EOF);
}

TEST(Assembler, LinesAreWholeWhereverTheReadsEnd) {
  const std::size_t read_size = 64 * 1024;
  // The gaps put offset 65536 at different places: behind the "m" of "mov", 7 digits into the run
  // of ones, and 587 digits into it. A line is squeezed in place, so it has to lie in the window
  // in one stretch.
  for (std::size_t gap : {read_size - 5, read_size - 20, read_size - 600}) {
    SCOPED_TRACE(gap);
    std::string line = "mov  ax, " + std::string(900, '1') + "  { c  }  end";
    EXPECT_EQ(scan_all(std::string(gap, ' ') + "asm " + line),
              (tokens{"WORD asm", "ASM mov ax, " + std::string(900, '1') + " { c  }",
                      "WORD end"}));
  }
}

}  // namespace
