{ proof flags: -Mdelphi }
// "@@" is the address of a procedure variable itself; "@" of the variable
// in Delphi's mode is the address of the procedure it holds.
program ProcAddress;
type
  TGreet = procedure;
  PPointer = ^Pointer;
var
  greet: TGreet;
  own, held: Pointer;

procedure Hello;
begin
  writeln('hello');
end;

begin
  greet := Hello;
  own := @@greet;
  held := @greet;
  writeln(own = Pointer(@@greet), ' ', held = Pointer(@Hello), ' ', PPointer(own)^ = held);
  PPointer(@@greet)^ := nil;
  writeln(Assigned(greet));
  greet := Hello; greet;
end.
