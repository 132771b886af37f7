{$R+,Q+}
{$I+}
program Lists;
{ Linked lists, pointer chains and records: p^.next, p^[i], p^^,
  nested routines and a variant record. }

type
  PNode = ^TNode;
  TNode = record
    value: integer;
    next:  PNode;
  end;

  PVec   = ^TVec;
  TVec   = array[1..8] of integer;
  PPNode = ^PNode;

  TShape = (circle, square, triangle);
  TFigure = record
    name: string[12];
    case kind: TShape of
      circle:   (radius: integer);
      square:   (side: integer);
      triangle: (a, b, c: integer)
  end;

var
  head, p: PNode;
  handle:  PPNode;
  vec:     PVec;
  i, total: integer;
  figs:    array[1..3] of TFigure;

procedure Push(var list: PNode; v: integer);
var
  n: PNode;
begin
  new(n);
  n^.value := v;
  n^.next := list;
  list := n
end;

function Length(list: PNode): integer;
var
  k: integer;
begin
  k := 0;
  while list <> nil do
  begin
    inc(k);
    list := list^.next
  end;
  Length := k
end;

procedure Reverse(var list: PNode);
  { nested helper keeps the state in the enclosing frame }
var
  prev, cur, nxt: PNode;

  procedure Step;
  begin
    nxt := cur^.next;
    cur^.next := prev;
    prev := cur;
    cur := nxt
  end;

begin
  prev := nil;
  cur := list;
  while cur <> nil do Step;
  list := prev
end;

function Sum(list: PNode): integer;
  function Rec(q: PNode; depth: integer): integer;
  begin
    if q = nil then Rec := 0
    else Rec := q^.value * depth + Rec(q^.next, depth + 1)
  end;
begin
  Sum := Rec(list, 1)
end;

procedure Show(list: PNode);
begin
  write('[');
  while list <> nil do
  begin
    write(list^.value);
    if list^.next <> nil then write(', ');
    list := list^.next
  end;
  writeln(']')
end;

function Area(const f: TFigure): integer;
begin
  case f.kind of
    circle:   Area := 3 * f.radius * f.radius;
    square:   Area := f.side * f.side;
    triangle: Area := (f.a + f.b + f.c) div 2
  end
end;

procedure FreeAll(var list: PNode);
begin
  while list <> nil do
  begin
    p := list^.next;
    dispose(list);
    list := p
  end
end;

begin
  head := nil;
  for i := 1 to 6 do Push(head, i * i - 2 * i);
  Show(head);
  Reverse(head);
  Show(head);
  writeln('length=', Length(head), ' weighted=', Sum(head));

  { a pointer to a pointer: p^^ }
  new(handle);
  handle^ := head;
  writeln('first via handle: ', handle^^.value, ' second: ', handle^^.next^.value);
  dispose(handle);

  new(vec);
  for i := 1 to 8 do vec^[i] := i * 11;
  total := 0;
  for i := 8 downto 1 do total := total + vec^[i] - i;
  writeln('vector total=', total, ' last=', vec^[8]);
  dispose(vec);

  figs[1].name := 'disc';     figs[1].kind := circle;   figs[1].radius := 4;
  figs[2].name := 'tile';     figs[2].kind := square;   figs[2].side := 5;
  figs[3].name := 'wedge';    figs[3].kind := triangle;
  with figs[3] do begin a := 3; b := 4; c := 5 end;
  for i := 1 to 3 do
    writeln(figs[i].name:8, ' ', ord(figs[i].kind), ' ', Area(figs[i]));

  FreeAll(head);
  writeln('empty=', head = nil)
end.
