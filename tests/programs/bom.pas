program bom;
{ A source in UTF-8 that begins with a byte order mark. }
const Greeting = 'Grüße, äöü';
begin
  writeln(Greeting)
end.
