{ Comments of both kinds, in every position, and compiler directives. }
program Comments;
{$DEFINE SHOUT}
{$R+} {$I+}
(*$B-*)

{ A lead brace comment on a line of its own. }
(* A lead parenthesis-star comment on a line of its own. *)
{ A brace comment
  that runs over
  three lines. }
(* A parenthesis-star comment
     with an indented second line,

   an empty line, a } brace and a { brace inside,
   and a star-paren split over lines: *
) this line still belongs to the comment *)
{ a brace comment holding (* and *) and even (*) }
(*) this comment starts with a closing paren and ends here *)

const
  Greeting = 'Hello, {not a comment} (* nor this *)';  { after code }
  Count = 3; (* after code, parenthesis-star *)
  Start = 10; { after code and
  running on into the next line } Step = 4;
  Quote = 'don''t (*stop*)';

type
  TPair = record { brace comment in a record }
    left (* the first *), right { the second }: integer
  end;

var
  i{loop}, total(*sum*): integer;
  pair: TPair;
  s: string;

function Twice(n: integer): integer; {}
begin
  Twice := n{no space}*{around}2 (**)
end;

procedure Report(const tag: string; v: integer); (* a procedure
  with a comment that closes on the line of the begin *) begin
  writeln(tag, '=', v)
end;

begin { main program }
  total := 0; {}
  for{1}i{2}:={3}1{4}to{5}Count{6}do{7}
    total{8}:={9}total{10}+{11}Twice(i);
  Report('total', total);
  (* comment between statements *) pair.left := Start;
  pair.right := Start + Step; { trailing }
  Report('pair', pair.left * pair.right);
{$IFDEF SHOUT}
  writeln('SHOUT is defined');
{$ELSE}
  writeln('SHOUT is not defined');
{$ENDIF}
{$IFNDEF QUIET}
  writeln('QUIET is not defined');
{$ENDIF}
  s := Greeting;
  writeln(s);
  writeln(Quote, ' ', length(Quote));
  { café naïve — a few bytes above 0x7F in a comment }
  if (total > 0) (* and *) and (pair.left < pair.right) then
    writeln('ordered')
  else
    writeln('not ordered');
  i := 0;
  while{ no blank before }i < 5 do i := i + 2;
  Report('i', i) { no semicolon before end }
end.
{ text after the final end is a comment too }
