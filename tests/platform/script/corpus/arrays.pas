// Static arrays of one and two dimensions, dynamic arrays, value semantics.
var
  a: array[1..5] of Integer;
  m: array[0..1, 0..2] of String;
  n: array[1..2, 1..2] of Integer;
  d: array of Double;
  x, y: array[1..2] of Integer;
  i, j: Integer;

function Sum(V: array of Integer): Integer;
var
  k: Integer;
begin
  Result := 0;
  for k := Low(V) to High(V) do
    Result := Result + V[k];
end;

begin
  for i := 1 to 5 do
    a[i] := i * i;
  WriteLn(a[1] + a[5]);        // expect: 26
  WriteLn(Low(a));             // expect: 1
  WriteLn(High(a));            // expect: 5
  WriteLn(Length(a));          // expect: 5
  WriteLn(Sum(a));             // expect: 55
  for i := 0 to 1 do
    for j := 0 to 2 do
      m[i, j] := IntToStr(i) + IntToStr(j);
  WriteLn(m[1, 2] + m[0][1]);  // expect: 1201
  n[1, 2] := '5';              // stored as the element type, as with one index
  WriteLn(n[1, 2] + 1);        // expect: 6
  m[1, 2][1] := 'x';
  WriteLn(m[1, 2]);            // expect: x2
  SetLength(d, 3);
  d[2] := 1.5;
  WriteLn(Length(d));          // expect: 3
  WriteLn(d[2] + d[0]);        // expect: 1,5
  x[1] := 1;
  y := x;
  y[1] := 2;
  WriteLn(x[1]);               // expect: 1
  WriteLn(y[1]);               // expect: 2
end.
