// "in" with set constructors of values and ranges.
var
  c: String;
  n: Integer;
begin
  n := 5;
  WriteLn(n in [1, 3, 5]);         // expect: True
  WriteLn(n in [1..4, 6]);         // expect: False
  c := 'k';
  WriteLn(c in ['a'..'z']);        // expect: True
  WriteLn('K' in ['a'..'z']);      // expect: False
  if not (n in [0..3]) then
    WriteLn('outside');            // expect: outside
end.
