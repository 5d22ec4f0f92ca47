// Delimited text is split into at most 1,000,000 lines; the entry past them is refused.
var
  Liste: TStringList;
begin
  Liste := TStringList.Create;
  Liste.DelimitedText := StringOfChar(',', 999999);
  WriteLn(Liste.Count);  // expect: 1000000
  Liste.DelimitedText := StringOfChar(',', 1000000);
end.
// expect error: Line 8: List too long: more than 1000000 lines
