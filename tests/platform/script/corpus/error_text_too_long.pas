// A text longer than 100,000,000 characters is refused before it is made.
var
  s, t: String;
begin
  s := StringOfChar('x', 50000001);
  t := s + s;
end.
// expect error: Line 6: Text too long: 100000002 characters (at most 100000000)
