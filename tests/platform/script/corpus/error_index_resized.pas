// An index that resizes the array it indexes: the element is looked up
// after every index is known, in the array as it then is.
var
  grid: array[0..1, 0..1] of Integer;

function Shrink: Integer;
begin
  SetLength(grid, 0);
  Result := 1;
end;

begin
  grid[0, Shrink] := 7;
end.
// expect error: Line 13: Index 0 out of bounds 0..-1
