const Max = 3;
begin
  Max := 4;
end.
// expect error: Line 3, column 3: Left side cannot be assigned to
