{ proof flags: -Rintel -Mtp }
{ Built-in assembler, as Turbo Pascal 6 and 7 programs write it: whole
  assembler routines and asm statements, with comments of all three kinds,
  quoted runs, local labels and hexadecimal numbers. The notes after the
  final end are for people: no compiler reads them. }
program AsmBlocks;

var
  Total: longint;

{ The first two arguments arrive in edi and esi. }
function Sum(a, b: longint): longint; assembler;
asm
  mov   eax,   edi      { the first }
  add   eax, esi        (* the second *)
end;

function Twice(a: longint): longint; assembler;
asm mov eax, edi; add eax, eax end;

function IsAllOnes(w: word): boolean; assembler;
asm
	mov	ax, di		// tabs between the words
  cmp   ax, 0FFFFh
  mov   al, 0

  jne   @@no
  mov   al, 1
@@no:
end;

{ Bytes among the instructions: jumped over, never run. }
function Letters: longint; assembler; nostackframe;
asm
  jmp   @@skip
  db    'a', "b", 0, 'it''s', ' { not a comment } '
@@skip:
  mov   eax, 'x'        { end  }
  add   eax, 1          (* end
                           of a comment on two lines *)
end;

{ A DOS call: the old way to end a program. Never called here. }
procedure DosExit; assembler;
asm
  mov ah, 4Ch
  int 21h
end;

procedure CountDown;
var
  n: longint;
begin
  n := 0;
  asm
    mov   ecx, 5
  @@1:
    add   n, ecx
    dec   ecx
    jnz   @@1
  end;
  Total := Total + n
end;

begin
  Total := 0;
  CountDown;
  writeln(Sum(2, 3), ' ', Twice(21), ' ', IsAllOnes($FFFF), ' ',
    IsAllOnes(7), ' ', Letters, ' ', Total);
  if Total < 0 then DosExit
END.
Notes: it's the program's end, and what follows is never compiled.
...I tried the asm version first; it was faster
{ and this comment is never closed
