{ hello.pas -- greets, counts and tabulates squares.
  A small Turbo Pascal program to try pakto on. }
program Hello;

{$R+}

const
  Greeting = 'Hello, world';
  Limit    = 10;
  Bell     = ^G;

type
  TRow = record
    Number : Integer;
    Square : LongInt;
  end;
  TTable = array [1..Limit] of TRow;

var
  Table : TTable;
  I     : Integer;

(* Fills the table with the squares of 1 to Limit. *)
procedure Fill(var T: TTable);
var
  K: Integer;
begin
  for K := 1 to Limit do
  begin
    T[K].Number := K;
    T[K].Square := LongInt(K) * K
  end
end;

function Describe(N: Integer): string;
begin
  case N mod 3 of
    0: Describe := 'fizz';
    1, 2: Describe := 'plain'
  end
end;

begin
  WriteLn(Greeting, '!');
  Fill(Table);
  for I := 1 to Limit do
    WriteLn(Table[I].Number : 3, Table[I].Square : 6, '  ', Describe(I));
  Write('Done.'#13#10)
end.
