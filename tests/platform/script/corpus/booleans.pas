// Boolean operators and comparisons; "and"/"or" stop early.
var
  a, b: Boolean;
  x: Integer;
begin
  a := True;
  b := False;
  WriteLn(a and b);            // expect: False
  WriteLn(a or b);             // expect: True
  WriteLn(a xor True);         // expect: False
  WriteLn(not b);              // expect: True
  WriteLn((1 < 2) and (2 < 3)); // expect: True
  WriteLn(3 <> 3);             // expect: False
  WriteLn(2.5 >= 2);           // expect: True
  WriteLn('a' < 'b');          // expect: True
  WriteLn('abc' = 'abc');      // expect: True
  x := 0;
  if (x <> 0) and (10 div x > 1) then
    WriteLn('no')
  else
    WriteLn('skipped');        // expect: skipped
  if (x = 0) or (10 div x > 1) then
    WriteLn('yes');            // expect: yes
end.
