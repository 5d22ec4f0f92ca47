function Ratio(A, B: Integer): Integer;
begin
  Result := A div B;
end;

begin
  WriteLn(Ratio(6, 3));  // expect: 2
  WriteLn(Ratio(1, 0));
end.
// expect error: Line 3: Division by zero
