begin
  WriteLn('abc);
end.
// expect error: Line 2, column 11: Unterminated string
