begin
  { never closed
end.
// expect error: Line 2, column 3: Unterminated comment
