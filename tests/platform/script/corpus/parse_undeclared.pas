begin
  WriteLn('before');
  x := 1;
end.
// expect error: Line 3, column 3: Undeclared identifier: 'x'
