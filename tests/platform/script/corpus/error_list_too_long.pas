// A string list may hold 100,000,000 characters; the line that would pass them is refused.
var
  Liste: TStringList;
  Zeile: String;
  i: Integer;
begin
  Liste := TStringList.Create;
  Zeile := StringOfChar('x', 30000000);
  for i := 1 to 5 do
    Liste.Add(Zeile);
end.
// expect error: Line 10: List too long: more than 100000000 characters
