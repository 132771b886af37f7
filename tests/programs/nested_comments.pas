{ proof flags: -Mobjfpc }
{$mode objfpc}
{ In Free Pascal's own modes comments nest, each kind counting its own
  openers: { this is still the first comment } and it's closed here. }
program NestedComments;
var
  i: integer; (* a counter (* nested *) still a comment *)
begin
  i := 1; { one { two } it's { three } done }
  (* (* ( * *)
     i := i + 1; *)
  i := i * 3; {} (**) { { } }
  writeln(i); (* three *)
end.
