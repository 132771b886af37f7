(* Modula-2 as the GNU Modula-2 library writes it: comments that nest,
   (* here three (* levels *) deep *), pragmas, and reals that end in
   their point before an exponent. *)
MODULE Nested;

FROM StrIO IMPORT WriteString, WriteLn;
FROM NumberIO IMPORT WriteInt;

CONST
  Big = 1.E5;          (* a real with no digits (* after *) its point *)
  Small = 1.E-3;
  Mixed = 2.5E2;

VAR
  r: REAL;
  i: INTEGER;

PROCEDURE Greet <* inline *> ;
BEGIN
  WriteString('squares:')
END Greet ;

PROCEDURE Square (x: INTEGER) : INTEGER ;
BEGIN
  RETURN x * x
END Square ;

BEGIN
  r := 1.E0 + Big * Small + Mixed;   (* 1 + 100 + 250 *)
  i := TRUNC(r);
  (* (* a nested (* comment *) holding *) a (*) that closes nothing *) *)
  (*(**)*) (***) (* * ) *)
  WriteInt(i, 0); WriteLn;
  Greet;
  FOR i := 1 TO 3 DO
    WriteInt(Square(i), 4)
  END;
  WriteLn;
  WriteString('done'); WriteLn
END Nested.
