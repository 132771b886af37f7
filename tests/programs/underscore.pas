program Underscore;
{ Identifiers that begin with an underscore, in declarations, expressions,
  parameter lists and record fields. }

type
  _TCounter = record
    _hits: integer;
    _misses: integer;
  end;

const
  _Limit = 12;
  _Name = '_underscore_';

var
  _count, _i: integer;
  _c: _TCounter;
  total_sum: longint;

procedure _Bump(var _r: _TCounter; _hit: boolean);
begin
  if _hit then inc(_r._hits) else inc(_r._misses)
end;

function _Square(_x: integer): longint;
begin
  _Square := longint(_x) * _x
end;

begin
  _count := 0;
  _c._hits := 0;
  _c._misses := 0;
  total_sum := 0;
  for _i := 1 to _Limit do
  begin
    _Bump(_c, _i mod 3 = 0);
    total_sum := total_sum + _Square(_i);
    if odd(_i) then _count := _count + _i
  end;
  writeln(_Name, ' hits=', _c._hits, ' misses=', _c._misses);
  writeln('odd sum=', _count, ' squares=', total_sum, ' last=', _Square(_Limit))
end.
