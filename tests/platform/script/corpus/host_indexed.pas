// An object indexed like an array reads and writes its default indexed
// property; a class without one cannot be indexed.
var
  k: String;
begin
  Host['Jahr'] := 2024;
  Host['Firma'] := 'Muster GmbH';
  WriteLn(Host['Jahr'] + 1);       // expect: 2025
  k := 'Fir' + 'ma';
  WriteLn(Host[k]);                // expect: Muster GmbH
  Host['Jahr'] := Host['Jahr'] * 2;
  WriteLn(Host['Jahr']);           // expect: 4048
  WriteLn(Host.SQL.Count);         // expect: 0
  Host.Memo['x'] := 1;             // expect error: Line 14: TestMemo has no default indexed property
end.
