begin
  Inc(5);
end.
// expect error: Line 2, column 7: Variable required
