begin
  WriteLn('a')
  WriteLn('b');
end.
// expect error: Line 3, column 3: ';' expected
