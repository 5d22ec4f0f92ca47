// A text that grows by adding to itself is refused once it would pass 100,000,000 characters.
var
  s: String;
begin
  s := StringOfChar('x', 60000000);
  s := s + s;
end.
// expect error: Line 6: Text too long: 120000000 characters (at most 100000000)
