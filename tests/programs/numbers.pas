program Numbers;
{$N+}
{ Integer, hexadecimal and real literals, character codes and arithmetic. }

const
  Mask      = $FF;
  HighWord  = $7FFF;
  BigHex    = $7FFFFFFF;
  LowHex    = $0a;
  Small     = 1.5e-3;
  Large     = 2E10;
  Plain     = 3.0E+2;
  Tiny      = 6.25e-2;
  Unit1     = 1e0;
  Pi4       = 3.14159265358979;
  LetterA   = #65;
  LetterB   = #$42;
  Bell      = #7;
  Limit     = 100;

type
  TNibble = $0..$F;
  TByteRange = 0..Mask;

var
  i, j: integer;
  n: longint;
  x, y, z: real;
  e: extended;
  nib: TNibble;
  b: TByteRange;
  w: word;
  hexs: string;
  c: char;

function Hex(v: longint; digits: integer): string;
const
  HexDigits: array[0..15] of char = '0123456789ABCDEF';
var
  s: string;
begin
  s := '';
  while digits > 0 do
  begin
    s := HexDigits[v and $F] + s;
    v := v shr 4;
    dec(digits)
  end;
  Hex := s
end;

function Power(base: real; exp: integer): real;
var
  r: real;
begin
  r := 1.0;
  while exp > 0 do
  begin
    r := r * base;
    exp := exp - 1
  end;
  Power := r
end;

function Gcd(a, b: longint): longint;
begin
  if b = 0 then Gcd := a else Gcd := Gcd(b, a mod b)
end;

begin
  writeln('mask=', Mask, ' high=', HighWord, ' big=', BigHex, ' low=', LowHex);
  writeln('hex: ', Hex(Mask, 2), ' ', Hex(HighWord, 4), ' ', Hex(BigHex, 8), ' ', Hex(-1, 8));
  n := $1234 * $10 + $ABC;
  writeln('n=', n, ' $', Hex(n, 6), ' shl=', n shl 2, ' shr=', n shr 3, ' and=', n and $F0F0);
  writeln('xor=', $5A5A xor $FFFF, ' or=', $0F00 or $00F0, ' not=', not 0);

  x := Small * 1000.0;
  y := Large / 1.0E9;
  z := Plain + Tiny + Unit1;
  writeln(x:10:4, y:10:4, z:12:5);
  writeln(Small:12:6, ' ', Large:14:1, ' ', Plain:8:2);
  e := 1.0e-10 * 1.0E+10;
  writeln('e=', e:6:3, ' pi4=', Pi4:10:7, ' round=', round(2.5e1 * 1.02), ' trunc=', trunc(-7.9e0));
  writeln('power=', Power(1.5, 4):9:4, ' sqrt=', sqrt(2.25E2):6:2, ' sci=', 12345.678e-2:0:3);

  for nib := $0 to $F do write(Hex(nib, 1));
  writeln;
  b := Mask;
  w := b * 257;
  writeln('b=', b, ' w=', w, ' w div 16=', w div 16, ' w mod 7=', w mod 7);

  c := LetterA;
  hexs := LetterA + LetterB + #67 + #$44;
  writeln(c, ' ', hexs, ' ', ord(Bell), ' ', ord(#$7E), ' ', chr(ord(LetterB) + 1));

  j := 0;
  for i := 1 to Limit do
    if (i mod 3 = 0) or (i mod 5 = 0) then j := j + i;
  writeln('sum35=', j, ' gcd=', Gcd(1071, 462), ' gcd2=', Gcd($FFFF, $FF));

  n := 1;
  for i := 1 to 12 do n := n * i;
  writeln('12!=', n, ' -12!=', -n, ' abs=', abs(-n), ' sqr=', sqr(11));
  x := -1.25e+2;
  writeln('neg=', x:8:2, ' frac=', frac(123.456):6:3, ' int=', int(-3.75):5:1)
end.
