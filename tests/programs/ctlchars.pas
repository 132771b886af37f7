program CtlChars;
{ Composite string constants: quoted parts, #nn and #$hh codes and ^X control
  characters written side by side with nothing in between. }

const
  CrLf    = #13#10;
  Hello   = 'Hello'#13#10;
  Reset   = #$1B'[0m';
  Bold    = #27'[1m'#27'[22m';
  XLine   = 'x'^M^J;
  CtlR    = ^R#0;
  Bell    = ^G;
  Mixed   = 'A'#9'B'^I'C'#$09'D';
  Nul2    = #0#0;
  Esc     = ^[;

var
  s: string;
  c: char;
  i: integer;

procedure Dump(const name, v: string);
var
  k: integer;
begin
  write(name, ' (', length(v), '):');
  for k := 1 to length(v) do write(' ', ord(v[k]));
  writeln
end;

begin
  Dump('CrLf', CrLf);
  Dump('Hello', Hello);
  Dump('Reset', Reset);
  Dump('Bold', Bold);
  Dump('XLine', XLine);
  Dump('CtlR', CtlR);
  Dump('Bell', Bell);
  Dump('Mixed', Mixed);
  Dump('Nul2', Nul2);
  Dump('Esc', Esc);
  c := ^M;
  writeln('c=', ord(c), ' ^A=', ord(^A), ' ^Z=', ord(^Z), ' ^@=', ord(^@));
  s := 'line one'^M^J'line two'#13#10'tab'^I'end';
  Dump('s', s);
  s := '';
  for i := 1 to 3 do s := s + ^A + #$30 + chr(48 + i);
  Dump('built', s);
  if s[1] = ^A then writeln('starts with ^A');
  case s[2] of
    #$30: writeln('second is #$30');
    ^B:   writeln('second is ^B')
  end
end.
