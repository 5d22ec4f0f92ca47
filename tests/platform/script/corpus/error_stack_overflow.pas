function Loop(N: Integer): Integer;
begin
  Result := Loop(N + 1);
end;

begin
  Loop(0);
end.
// expect error: Line 3: Stack overflow
