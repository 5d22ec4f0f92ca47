// Array bounds are integer constants.
var
  Summen: array['a'..'z'] of Double;
begin
end.
// expect error: Line 3, column 17: Could not convert variant of type (String) into type (Integer)
