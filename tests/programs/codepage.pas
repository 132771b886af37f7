program CodePage;
{ Comments in a DOS code page, CP437, where the last letter of "Menue"
  with its u with diaeresis is the byte 0x81, a Shift-JIS lead byte: to
  pakto the brace after it is the trail byte of a two-byte character and
  the comment goes on to the next closing brace; Free Pascal ends it at
  that first brace. Whichever is right, the statements in between must
  stay where they were. }
var
  y: longint;
begin
  y := 1;
  y := y * 10 + 2; { MenÅ} y := y * 10 + 3; { on one line }
  y := y * 10 + 4; { MenÅ}
  y := y * 10 + 5; { on the next line }
  y := y * 10 + 6; (* MenÅ) ends nothing here *)
  writeln(y)
end.
