begin
  try
    WriteLn('x');
end.
// expect error: Line 4, column 1: 'except' or 'finally' expected (to close 'try' at line 2)
