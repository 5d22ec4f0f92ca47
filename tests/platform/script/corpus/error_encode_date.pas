begin
  EncodeDate(2023, 2, 29);
end.
// expect error: Line 2: Invalid argument to date encode
