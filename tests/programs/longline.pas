program LongLines;
{ Lines far wider than any output line, so every right limit has to break them. }

type
  TMatrix = array[1..4, 1..4] of longint;
  TPoint = record x, y: integer end;
  TPolygon = record count: integer; pts: array[1..6] of TPoint end;

const
  Identity: TMatrix = ((1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1));
  Seed: TMatrix = ((2, 1, 0, 3), (1, 3, 2, 0), (0, 2, 1, 1), (3, 0, 1, 2));
  Banner = 'This string literal is deliberately long: it holds many words so that the compacted output has to place a token that is wider than several of the tested right limits, and it must survive byte for byte.';

var
  a, b, c: TMatrix;
  i, j, k: integer;
  poly: TPolygon;
  acc, area2: longint;

procedure Multiply(const x, y: TMatrix; var r: TMatrix); var i, j, k: integer; s: longint; begin for i := 1 to 4 do for j := 1 to 4 do begin s := 0; for k := 1 to 4 do s := s + x[i, k] * y[k, j]; r[i, j] := s end end;

function Trace(const m: TMatrix): longint; begin Trace := m[1, 1] + m[2, 2] + m[3, 3] + m[4, 4] end;

function Checksum(const m: TMatrix): longint; var i, j: integer; s: longint; begin s := 0; for i := 1 to 4 do for j := 1 to 4 do s := (s * 31 + m[i, j] * (i + 2 * j)) mod 1000003; Checksum := s end;

function Collatz(n: longint): integer;
  function Step(m: longint): longint; begin if odd(m) then Step := 3 * m + 1 else Step := m div 2 end;
var steps: integer;
begin steps := 0; while n <> 1 do begin n := Step(n); inc(steps) end; Collatz := steps end;

begin
  Multiply(Seed, Identity, a); Multiply(a, Seed, b); Multiply(b, Seed, c); writeln('trace a=', Trace(a), ' b=', Trace(b), ' c=', Trace(c), ' checksums: ', Checksum(a), ' ', Checksum(b), ' ', Checksum(c), ' corner=', c[1, 4] - c[4, 1] + c[2, 3] * c[3, 2]);
  for i := 1 to 4 do begin for j := 1 to 4 do write(c[i, j]:6); writeln end;
  poly.count := 6; poly.pts[1].x := 0; poly.pts[1].y := 0; poly.pts[2].x := 4; poly.pts[2].y := 0; poly.pts[3].x := 6; poly.pts[3].y := 3; poly.pts[4].x := 4; poly.pts[4].y := 6; poly.pts[5].x := 0; poly.pts[5].y := 6; poly.pts[6].x := -2; poly.pts[6].y := 3;
  area2 := 0; for k := 1 to poly.count do begin j := k mod poly.count + 1; area2 := area2 + longint(poly.pts[k].x) * poly.pts[j].y - longint(poly.pts[j].x) * poly.pts[k].y end; writeln('twice the area=', area2, ' area=', area2 div 2);
  acc := 0; for i := 1 to 30 do acc := acc + Collatz(i) * ((i mod 7) + 1) - (i div 3) * (i mod 2) + ord((i mod 4) = 0) * 10 - ord(odd(i) and (i > 20)) * 3 + ((i * i) mod 11) - ((i shl 2) xor (i shr 1)) mod 5; writeln('accumulated=', acc);
  writeln(Banner); writeln('banner length=', length(Banner), ' first word=', copy(Banner, 1, 4), ' last char=', Banner[length(Banner)], ' collatz(27)=', Collatz(27), ' collatz(97)=', Collatz(97));
  if (a[1, 1] = 2) and (b[2, 2] > 0) and not (c[3, 3] < 0) and ((Trace(a) + Trace(b)) mod 2 = 0) or (Checksum(c) = 12345) and (length(Banner) > 100) then writeln('the long condition holds') else writeln('the long condition fails')
end.
