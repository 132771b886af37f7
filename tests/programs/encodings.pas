program encodings;
{ Text in UTF-8 and in a DOS code page, in strings and comments. Free
  Pascal reads both as plain bytes. In UTF-8 the sharp s ends in 0x9F and
  the em dash in 0x94, bytes that begin two-byte characters in Shift-JIS;
  the quote or brace after them still ends the string or the comment. }
const
  Street = 'Fu√ü';       { Fu√ü}
  Dash = '‚Äî';   (* a dash ‚Äî*)
  Cafe = 'caf√© cr√®me br√ªl√©e';
  Umlaut = 'Å';       { CP437: u with diaeresis, Ñ and î too: Ñî }
  Box = '…Õª';       { box-drawing corners in CP437 }
var i: integer; s: string;
begin
  s := Street + '[  x  ]' + Dash; { don't }
  writeln(s, ' ', length(s));
  writeln(Cafe, ' ', length(Cafe));
  for i := 1 to length(Umlaut + Box) do write(ord((Umlaut + Box)[i]), ' ');
  writeln
end.
