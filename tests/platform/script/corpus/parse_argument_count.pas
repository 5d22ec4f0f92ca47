begin
  WriteLn(Copy('abc', 1));
end.
// expect error: Line 2, column 11: Not enough actual parameters
