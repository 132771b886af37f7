MODULE Literals;
(* Modula-2 literals: hexadecimal (H), octal (B) and character (C) numbers,
   reals with scale factors and strings in both kinds of quotes. *)

FROM StrIO IMPORT WriteString, WriteLn;
FROM NumberIO IMPORT WriteCard, WriteInt, WriteHex, WriteOct;
FROM FpuIO IMPORT WriteReal;

CONST
  Mask    = 0FFH;
  Big     = 0ABCDEFH;
  Thirty  = 1EH;
  Octal   = 17B;
  Perms   = 755B;
  LetterA = 101C;
  Nul     = 0C;
  Small   = 2.5E-3;
  Large   = 1.5E3;
  Plain   = 3.0E+2;
  Eighth  = 0.125;
  Apos    = "it's";
  Dquote  = 'say "hi"';
  Both    = "single ' inside double";

TYPE
  Digit = [0..9];
  Bits  = BITSET;

VAR
  i, n, sum: CARDINAL;
  k: INTEGER;
  d: Digit;
  r, s: REAL;
  ch: CHAR;
  set1, set2: Bits;

PROCEDURE Classify(x: CARDINAL);
BEGIN
  CASE x OF
    0: WriteString("zero")
  | 1..5: WriteString("small")
  | 6, 7, 8..9: WriteString('medium')
  | 10..0FFH: WriteString("large")
  ELSE
    WriteString('huge')
  END
END Classify;

BEGIN
  WriteCard(Mask, 0); WriteString(" "); WriteCard(Big, 0); WriteString(" ");
  WriteCard(Thirty, 0); WriteString(" "); WriteCard(Octal, 0); WriteString(" ");
  WriteCard(Perms, 0); WriteLn;
  WriteHex(Mask * 10H + 0FH, 6); WriteString(" "); WriteOct(Perms, 4); WriteLn;
  ch := LetterA;
  WriteCard(ORD(ch), 0); WriteString(" "); WriteCard(ORD(Nul), 0);
  WriteString(" "); WriteCard(ORD(102C) - ORD(ch), 0); WriteLn;

  r := Small * 1000.0 + Large / 1.0E3;
  s := Plain * Eighth;
  WriteReal(r, 10, 4); WriteReal(s, 10, 3); WriteReal(Small, 10, 5); WriteLn;

  WriteString(Apos); WriteString(" | "); WriteString(Dquote);
  WriteString(" | "); WriteString(Both); WriteLn;
  WriteString("tab:	here"); WriteLn;  (* a tab	inside a comment *)

  sum := 0;
  FOR i := 1 TO 20 DO
    IF i MOD 3 > 0 THEN
      sum := sum + i
    END
  END;
  WriteCard(sum, 0); WriteLn;

  n := 0;
  FOR i := 0 TO 12 DO
    IF (i MOD 2 = 0) & NOT (i
      = 4) THEN
      INC(n)
    END
  END;
  WriteCard(n, 0); WriteLn;

  FOR d := 0 TO 9 DO
    Classify(d * d); WriteString(" ")
  END;
  Classify(1000); WriteLn;

  set1 := {1, 3..5, 9};
  set2 := Bits{0..3};
  n := 0;
  FOR i := 0 TO 15 DO
    IF (i IN set1) AND NOT (i IN set2) THEN n := n + i END
  END;
  WriteCard(n, 0);
  IF NOT (set1 = set2) THEN WriteString(" sets differ") END;
  WriteLn;

  k := -17;
  k := k DIV 4 * 4 + k MOD 4;
  WriteInt(k, 0); WriteLn
END Literals.
