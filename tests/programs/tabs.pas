program TabsDemo;
{	Tabs inside comments,	inside strings	and as indentation.	}
(*	column	layout
		kept	in a multi-line comment	*)

const
	Header	= 'name\tqty\tprice';	{ the backslashes are plain text }
	Sep	= '	';
	Row1	= 'apple	3	1.20';
	Row2	= 'pear	12	0.85';
	Quoted	= 'it''s	a ''tab''	here';
	Empty	= '';
	OneQuote	= '''';

var
	i, tabs, quotes:	integer;
	line:	string;

function CountChar(const s: string; c: char): integer;	{ counts c in s }
var
	k, n:	integer;
begin
	n := 0;
	for k := 1 to length(s) do
		if s[k] = c then
			n := n + 1;	(* tab before this comment *)
	CountChar := n
end;

procedure Show(const s: string);
begin
	writeln('[', s, '] len=', length(s), ' tabs=', CountChar(s, #9),
		' quotes=', CountChar(s, ''''))
end;

begin
	Show(Header);
	Show(Sep);
	Show(Row1);
	Show(Row2);
	Show(Quoted);
	Show(Empty);
	Show(OneQuote);
	line := Row1 + Sep + Row2;
	tabs := 0;	quotes := 0;
	for i := 1 to length(line) do
		case line[i] of
			#9:	tabs := tabs + 1;
			'''':	quotes := quotes + 1;
		end;
	writeln('combined tabs=', tabs, ' quotes=', quotes);
	writeln('a''b', #9, '''c''', #9, 'd''''e');	{	trailing	comment	}
	writeln('tab at end	');
	writeln('	at start')
end.
