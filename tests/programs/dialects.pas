{ proof flags: -Mobjfpc -Sc }
// The text of later dialects: line comments, the operators of two
// characters, octal and binary literals, escaped words, the bracket
// alternatives.
program Dialects;

uses
  Math; // for the power operator **

type
  TColour = (Red, Green, Blue, White);
  TColours = set of TColour;

var
  &begin, &end: integer;  // words that are reserved elsewhere
  total: longint;
  x: double;
  mask: longword;
  a, b, c: TColours;
  row: array [0..3] of integer;
  i: integer;
  s: string;

begin
  &begin := &17;          // octal: 15
  &end := %1010;          // binary: 10
  total := &begin;
  total += &end;          // 25
  total -= 5; total *= 3; // 60
  x := 2.0;
  x /= 4;                 // 0.5
  x := x ** 2 + 2 ** 3;   // 8.25
  mask := 1 << 4 >> 1;    // 8
  mask := mask shl 2 or (mask >> 3);
  a := [Red, Green];
  b := [Green, Blue];
  c := a >< b;            // Red and Blue
  for i := 0 to 3 do row(.i.) := i * i;
  s := 'it''s' + ' // not a comment' + '(* nor this *)';
  writeln(total, ' ', x:0:2, ' ', mask, ' ', Red in c, ' ', Green in c, ' ',
    row(.3.), ' ', s);   // the end
  // the last line is a comment with no newline after it
end.
// after the final end: never compiled; it's only notes