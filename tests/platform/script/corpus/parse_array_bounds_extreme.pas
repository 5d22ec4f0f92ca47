// Bounds at the ends of the integer range: their distance does not fit an
// integer, and the array is refused instead of being read as empty.
var
  Alle: array[-9223372036854775807 - 1..9223372036854775807] of Integer;
begin
end.
// expect error: Line 4, column 3: Invalid array bounds -9223372036854775808..9223372036854775807
