var i: Integer;
begin
  i := 'abc';
end.
// expect error: Line 3: Could not convert variant of type (String) into type (Integer)
