program LineComments;
{ Compiler directives behind line comments. A "//" comment ends at its
  newline: the directive on the next line is a comment of its own, which
  compaction keeps when it strips the others. Each directive here shows in
  the output when it is lost: the string size, the range error caught,
  the routine from the include file. }
// Long strings from here on: a string is a pointer.
{$H+}

var
  s: string;
  a: array[1..3] of integer;
  i, j: integer;
  saved: pointer;

// Twice and Thrice.
{$I line_comments.inc}

{ A range error ends the program; this exit routine reports it and lets
  the program end normally. }
procedure Report;
begin
  ExitProc := saved;
  if ErrorAddr <> nil then
  begin
    writeln('range error caught: ', ExitCode);
    ErrorAddr := nil;
    ExitCode := 0
  end
end;

begin
  saved := ExitProc;
  ExitProc := @Report;
  for i := 1 to 3 do a[i] := i;
  s := 'long'; // a line comment after code, then range checks on:
{$R+}
  writeln(sizeof(s), ' ', length(s), ' ', Twice(Thrice(7)));
  i := 4; //
  {$R-} j := a[i]; // unchecked: no error
  // checked again, on the line after code:
  i := i + 0;
  {$R+}
  writeln('reading a[', i, ']');
  j := a[i];
  writeln('no range check')
end.
