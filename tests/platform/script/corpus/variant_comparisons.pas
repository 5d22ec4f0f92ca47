// Comparisons of values whose type is known only when the script runs
// (Variant variables, host values): integers compare as integers.
var
  v, w, e: Variant;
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
end.
