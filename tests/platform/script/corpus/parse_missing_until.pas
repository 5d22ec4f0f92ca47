var i: Integer;
begin
  repeat
    i := i + 1;
end.
// expect error: Line 5, column 1: 'until' expected (to close 'repeat' at line 3)
