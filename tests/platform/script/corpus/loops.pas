// for to/downto, while, repeat, break and continue.
var
  i, j, s: Integer;
  t: String;
begin
  s := 0;
  for i := 1 to 10 do
    s := s + i;
  WriteLn(s);            // expect: 55
  t := '';
  for i := 3 downto 1 do
    t := t + IntToStr(i);
  WriteLn(t);            // expect: 321
  s := 0;
  for i := 5 to 1 do
    s := s + 1;
  WriteLn(s);            // expect: 0
  t := '';
  for i := 1 to 3 do
    for j := 1 to 2 do
      t := t + IntToStr(i * j);
  WriteLn(t);            // expect: 122436
  t := '';
  for i := 1 to 10 do
  begin
    if i mod 2 = 0 then
      continue;
    if i > 7 then
      break;
    t := t + IntToStr(i);
  end;
  WriteLn(t);            // expect: 1357
  i := 0;
  while i < 5 do
    i := i + 2;
  WriteLn(i);            // expect: 6
  i := 10;
  while i < 5 do
    i := i + 1;
  WriteLn(i);            // expect: 10
  repeat
    i := i + 1;
  until i > 3;
  WriteLn(i);            // expect: 11
  t := '';
  i := 0;
  repeat
    Inc(i);
    if i = 2 then
      continue;
    if i = 5 then
      break;
    t := t + IntToStr(i);
  until i >= 10;
  WriteLn(t);            // expect: 134
  i := 0;
  while True do
  begin
    Inc(i);
    if i = 3 then
      break;
  end;
  WriteLn(i);            // expect: 3
end.
