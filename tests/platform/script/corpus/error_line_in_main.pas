var a: array[1..3] of Integer;
    i: Integer;
begin
  for i := 1 to 3 do
    a[i] := i;
  WriteLn(a[3]);   // expect: 3
  i := 4;
  a[i] := 1;
  WriteLn('not reached');
end.
// expect error: Line 8: Index 4 out of bounds 1..3
