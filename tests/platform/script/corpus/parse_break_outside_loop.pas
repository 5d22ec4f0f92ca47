begin
  break;
end.
// expect error: Line 2, column 3: BREAK outside a loop
