// Comparisons of values whose type is known only when the script runs
// (Variant variables, host values): integers compare as integers.
var
  v, w, e, n: Variant;
begin
  v := 2;
  w := 3;
  WriteLn(v = 2);       // expect: True
  WriteLn(v <> 2);      // expect: False
  WriteLn(v < w);       // expect: True
  WriteLn(v <= 2);      // expect: True
  WriteLn(w > v);       // expect: True
  WriteLn(v >= w);      // expect: False
  WriteLn(w mod 2 = 1); // expect: True
  WriteLn(v + w);       // expect: 5
  WriteLn(e = 0);       // expect: True
  if v = 2 then
    WriteLn('zwei');    // expect: zwei
  // Null (an empty database field) equals only Null and orders as 0 or ''.
  n := Null;
  WriteLn(n > 1);       // expect: False
  WriteLn(n < 1);       // expect: True
  WriteLn(n = 0);       // expect: False
  WriteLn(n <> 'x');    // expect: True
  WriteLn(n = Null);    // expect: True
  if n > 1 then
    WriteLn('groß')
  else
    WriteLn('klein');   // expect: klein
  WriteLn(VarToStr(n + 1) = '');  // expect: True
end.
