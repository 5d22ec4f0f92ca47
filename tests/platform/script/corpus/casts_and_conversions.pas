// Assignments convert to the declared type; casts; number and text conversions.
var
  i: Integer;
  d: Double;
  s: String;
  v: Variant;
  b: Boolean;
begin
  i := 7;
  d := i;
  WriteLn(d / 2);                  // expect: 3,5
  i := Round(2.5);
  WriteLn(i);                      // expect: 2
  WriteLn(Round(3.5));             // expect: 4
  WriteLn(Trunc(-2.7));            // expect: -2
  WriteLn(Frac(2.25));             // expect: 0,25
  WriteLn(Abs(-4));                // expect: 4
  WriteLn(Abs(-4.5));              // expect: 4,5
  s := IntToStr(42);
  i := StrToInt(s) + 1;
  WriteLn(i);                      // expect: 43
  WriteLn(StrToFloat('2,5') * 2);  // expect: 5
  WriteLn(FloatToStr(1.25));       // expect: 1,25
  v := 5;
  v := v + 1;
  WriteLn(v);                      // expect: 6
  v := 'text';
  WriteLn(v);                      // expect: text
  WriteLn(Integer('12') + 1);      // expect: 13
  WriteLn(String(12) + '3');       // expect: 123
  s := 12;
  WriteLn(s + '3');                // expect: 123
  b := 1 < 2;
  WriteLn(IIF(b, 'ja', 'nein'));   // expect: ja
  WriteLn(VarToStr(Null) = '');    // expect: True
  WriteLn(VarIsNull(Null));        // expect: True
  WriteLn(IntToHex(255, 4));       // expect: 00FF
end.
