// Typed array constants: one value per element, in parentheses, nested per dimension.
const
  Monate: array[1..2] of String = ('Januar', 'Februar');
  Zahlen: array[0..2] of Integer = (1, 2, 3);
  Erster = 1;
  Raster: array[Erster..2, 0..1] of Double = ((1.5, 2), (3, (4 + 1) * 2));

function Summe: Integer;
const
  Teile: array[1..3] of Integer = (10, 20, 30);
var
  k: Integer;
begin
  Result := 0;
  for k := Low(Teile) to High(Teile) do
    Result := Result + Teile[k];
end;

begin
  WriteLn(Monate[1] + ' ' + Monate[2]);  // expect: Januar Februar
  WriteLn(Low(Monate));                  // expect: 1
  WriteLn(Zahlen[0] + Zahlen[2]);        // expect: 4
  WriteLn(High(Zahlen));                 // expect: 2
  WriteLn(Raster[1, 0] + Raster[2, 1]);  // expect: 11,5
  WriteLn(Summe);                        // expect: 60
end.
