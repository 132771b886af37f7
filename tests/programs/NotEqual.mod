MODULE NotEqual;
(* The two spellings of "not equal" in Modula-2: the symbol "#" and the
   pair "<>", used in conditions, loops and set comparisons. *)

FROM StrIO IMPORT WriteString, WriteLn;
FROM NumberIO IMPORT WriteCard;

VAR
  i, a, b, hits, misses: CARDINAL;
  s1, s2: BITSET;
  c: CHAR;

BEGIN
  hits := 0; misses := 0;
  FOR i := 0 TO 20 DO
    IF i MOD 3 # 0 THEN INC(hits) END;
    IF i MOD 4 <> 0 THEN INC(misses) END
  END;
  WriteCard(hits, 0); WriteString(" "); WriteCard(misses, 0); WriteLn;

  a := 0FFH; b := 377B;
  IF a # b THEN WriteString("differ") ELSE WriteString("same") END; WriteLn;
  IF a
    # 255 THEN WriteString("not 255") ELSE WriteString("is 255") END;
  WriteLn;
  IF (a <> 0) & (b
    <> 1) THEN WriteString("both nonzero") END;
  WriteLn;

  s1 := {0, 2, 4}; s2 := {0..4};
  IF s1 # s2 THEN WriteString("sets differ ") END;
  IF s1 * s2 <> s1 THEN WriteString("not a subset") ELSE WriteString("subset") END;
  WriteLn;

  c := "a"; i := 0;
  WHILE c # "f" DO INC(c); INC(i) END;
  WriteCard(i, 0); WriteString(' "#" and "<>" agree'); WriteLn
END NotEqual.
