var
  a: Integer;
  A: String;
begin
end.
// expect error: Line 3, column 3: Identifier redeclared: 'A'
