// Each array is within the limit of elements, both together are not.
var
  Links, Rechts: array[1..6000000] of Byte;
begin
end.
// expect error: Line 3, column 10: Arrays too large in total
