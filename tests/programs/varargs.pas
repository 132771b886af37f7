{ proof flags: -Mmacpas }
{ The variadic marker of Mac Pascal, "...", for a C function of any number
  of arguments. }
program Varargs;
{$linklib c}

function snprintf(buf: PChar; size: LongInt; fmt: PChar; ...): LongInt; cdecl; external name 'snprintf';

var
  buf: array[0..63] of char;
  n: LongInt;
begin
  n := snprintf(@buf[0], 64, '%d-%s-%d', 42, PChar('x'), 7);
  writeln(n, ' ', PChar(@buf[0]));
end.
