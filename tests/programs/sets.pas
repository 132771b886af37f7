program SetsAndRanges;
(* Sets, subranges, enumerations and case statements with ranges.
   The word "of" appears in several letter cases on purpose. *)

type
  TDigit   = 0..9;
  TLetter  = 'a'..'z';
  TDay     = (mon, tue, wed, thu, fri, sat, sun);
  TWorkDay = mon..fri;
  TDays    = set OF TDay;
  TChars   = set Of char;
  TSmall   = set oF 1..31;
  TGrid    = array[1..3, 1..4] OF integer;
  TCount   = array['a'..'e'] of integer;
  TNames   = array[TDay] oF string[3];

const
  Names: TNames = ('Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun');
  Vowels: TChars = ['a', 'e', 'i', 'o', 'u'];

var
  week, weekend, busy: TDays;
  d: TDay;
  w: TWorkDay;
  primes, odds, both: TSmall;
  grid: TGrid;
  counts: TCount;
  ch: char;
  k, r, c: integer;
  digit: TDigit;
  text: string;

function Classify(n: integer): string;
begin
  case n of
    0:           Classify := 'zero';
    1..5:        Classify := 'small';
    6, 7, 8..9:  Classify := 'medium';
    10..99:      Classify := 'large';
  else
    Classify := 'huge'
  end
end;

function Kind(c: char): string;
begin
  case c OF
    'a'..'z': if c in Vowels then Kind := 'vowel' else Kind := 'lower';
    'A'..'Z': Kind := 'upper';
    '0'..'9': Kind := 'digit';
    ' ', #9:  Kind := 'blank';
  else
    Kind := 'other'
  end
end;

procedure ShowSet(const s: TSmall);
var
  i: integer;
begin
  write('{');
  for i := 1 to 31 do
    if i in s then write(' ', i);
  writeln(' }')
end;

begin
  week := [mon..sun];
  weekend := [sat, sun];
  busy := week - weekend - [wed];
  for d := mon to sun do
    if d in busy then write(Names[d], ' ');
  writeln;
  for w := low(TWorkDay) to high(TWorkDay) do write(ord(w));
  writeln;

  primes := [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31];
  odds := [];
  for k := 1 to 31 do
    if odd(k) then odds := odds + [k];
  both := primes * odds;
  ShowSet(both);
  ShowSet(primes - odds);
  writeln('subset: ', [3..5] <= [1..10], ' superset: ', [1..10] >= [2, 9],
          ' equal: ', [1, 2] = [2, 1], ' differ: ', [1] <> [2]);

  for k := -1 to 12 do
    if k in [0..2, 5, 9..11] then write(Classify(k), ' ');
  writeln(Classify(100));

  text := 'Sets of Chars 42!' + #9 + 'end';
  for k := 1 to length(text) do write(Kind(text[k])[1]);
  writeln;

  for ch := 'a' to 'e' do counts[ch] := 0;
  text := 'abracadabra-decade';
  for k := 1 to length(text) do
    if text[k] in ['a'..'e'] then inc(counts[text[k]]);
  for ch := 'a' to 'e' do write(ch, '=', counts[ch], ' ');
  writeln;

  for r := 1 to 3 do
    for c := 1 to 4 do
      grid[r, c] := r * 10 + c;
  k := 0;
  for r := 1 to 3 do
    for c := 1 to 4 do
      if (r + c) mod 2 = 0 then k := k + grid[r, c];
  writeln('grid sum=', k);

  digit := 7;
  writeln('digit succ=', succ(digit), ' pred=', pred(digit), ' ord(sun)=', ord(sun))
end.
