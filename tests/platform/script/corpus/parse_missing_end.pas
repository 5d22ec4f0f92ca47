begin
  if True then
  begin
    WriteLn('x');
end.
// expect error: Line 5, column 4: 'end' expected (to close 'begin' at line 1)
