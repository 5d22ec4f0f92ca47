var x: Integer;
begin
  if x > 1
    WriteLn('x');
end.
// expect error: Line 4, column 5: 'then' expected (to close 'if' at line 3)
