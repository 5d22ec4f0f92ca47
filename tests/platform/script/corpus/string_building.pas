// Appending to a string variable in a loop.
var
  s: String;
  i: Integer;
begin
  s := '';
  for i := 1 to 5 do
    s := s + IntToStr(i);
  WriteLn(s);         // expect: 12345
  s := s + 6;
  WriteLn(s);         // expect: 123456
end.
