{ Copyright (c) 1991 Example Software. Kept when comments are stripped,
  as every legal notice is. }
program Notices;
(* Distributed under the MIT
   License: see the file LICENSE. The word may stand on any line. *)

{ An ordinary comment: stripping drops it. }
var
  n, total: integer;
{! A comment marked for keeping. } k: integer;

(*! Kept too. *)
procedure Add(m: integer); { liCENCE in any case: kept }
begin
  total := total + m
end;

begin
  total := 0;
  n := 1; //! keep: the line after this comment is still code
  n := n + 10;
  k := 100; // an ordinary line comment goes
  {!}Add(n){ copyRIGHT }; Add(k);
  // a line comment, then a notice on the line after it:
  { This text is free; see the LICENCE. }
  Add(1000 (* licensed to add *));
  writeln(n, ' ', k, ' ', total)
end.
