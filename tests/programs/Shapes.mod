MODULE Shapes;
(* Records, pointers and nested procedures in Modula-2. *)

FROM StrIO IMPORT WriteString, WriteLn;
FROM NumberIO IMPORT WriteCard, WriteInt;
FROM Storage IMPORT ALLOCATE, DEALLOCATE;

TYPE
  Kind = (Circle, Square, Rect);
  Shape = RECORD
    name: ARRAY [0..7] OF CHAR;
    CASE kind: Kind OF
      Circle: radius: CARDINAL
    | Square: side: CARDINAL
    | Rect: width, height: CARDINAL
    END
  END;
  List = POINTER TO Node;
  Node = RECORD
    value: INTEGER;
    next: List
  END;
  Vector = ARRAY [1..6] OF INTEGER;
  VecPtr = POINTER TO Vector;

VAR
  shapes: ARRAY [1..3] OF Shape;
  head, p: List;
  vp: VecPtr;
  i: CARDINAL;
  total: INTEGER;

PROCEDURE Area(s: Shape): CARDINAL;
BEGIN
  CASE s.kind OF
    Circle: RETURN 3 * s.radius * s.radius
  | Square: RETURN s.side * s.side
  | Rect: RETURN s.width * s.height
  END
END Area;

PROCEDURE Push(VAR l: List; v: INTEGER);
VAR n: List; (* the new node; this comment
                runs over two lines *)
BEGIN
  NEW(n);
  n^.value := v;
  n^.next := l;
  l := n
END Push;

PROCEDURE Sum(l: List): INTEGER;
  (* a nested procedure that uses a variable of its parent *)
  VAR depth, acc: INTEGER;

  PROCEDURE Visit(q: List);
  BEGIN
    LOOP
      IF q = NIL THEN EXIT END;
      INC(depth);
      acc := acc + q^.value * depth;
      q := q^.next
    END
  END Visit;

BEGIN
  depth := 0; acc := 0;
  Visit(l);
  RETURN acc
END Sum;

PROCEDURE Show(l: List);
BEGIN
  WriteString("[");
  WHILE NOT (l = NIL) DO
    WriteInt(l^.value, 0);
    IF NOT (l^.next = NIL) THEN WriteString(", ") END;
    l := l^.next
  END;
  WriteString("]"); WriteLn
END Show;

BEGIN
  shapes[1].name := "disc"; shapes[1].kind := Circle; shapes[1].radius := 4; shapes[2].name := "tile"; shapes[2].kind := Square; shapes[2].side := 5; shapes[3].name := "plank"; shapes[3].kind := Rect; shapes[3].width := 2; shapes[3].height := 9;
  FOR i := 1 TO 3 DO
    WriteString(shapes[i].name); WriteString(" "); WriteCard(Area(shapes[i]), 0); WriteLn
  END;

  head := NIL;
  FOR i := 1 TO 6 DO Push(head, VAL(INTEGER, i * i) - 2 * VAL(INTEGER, i)) END;
  Show(head);
  WriteString("weighted sum "); WriteInt(Sum(head), 0); WriteLn;

  NEW(vp);
  FOR i := 1 TO 6 DO vp^[i] := VAL(INTEGER, i) * 11 END;
  total := 0;
  FOR i := 6 TO 1 BY -1 DO total := total + vp^[i] - VAL(INTEGER, i) END;
  WriteString("vector "); WriteInt(total, 0); WriteLn;
  DISPOSE(vp);

  total := 0; FOR i := 1 TO 30 DO IF ODD(i) THEN total := total + VAL(INTEGER, i * i MOD 13) ELSE total := total - VAL(INTEGER, (i DIV 2) MOD 7) * 2 END; IF (i MOD 5 = 0) AND (total > 10) THEN total := total DIV 2 + 1 END END; WriteString("mixed "); WriteInt(total, 0); WriteLn;

  REPEAT
    p := head^.next;
    DISPOSE(head);
    head := p
  UNTIL head = NIL;
  IF head = NIL THEN WriteString("freed") END;
  WriteLn
END Shapes.
