procedure P(A: Integer);
begin
end;

begin
  P(1, 2);
end.
// expect error: Line 6, column 3: Too many actual parameters
