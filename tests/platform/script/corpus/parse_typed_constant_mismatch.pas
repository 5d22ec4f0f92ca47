// A typed constant whose value does not convert to its type is a parse
// error at the value, like every other error found before the script runs.
const
  Faktor: Double = 1.5;
  M: array[1..3] of Integer = 3;
begin
end.
// expect error: Line 5, column 31: Could not convert variant of type (Integer) into type (Array)
