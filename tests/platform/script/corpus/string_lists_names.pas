// Name=Value lines: Values, Names, ValueFromIndex, IndexOfName.
var
  L: TStringList;

begin
  L := TStringList.Create;
  L.Text := 'Jahr=2024'#13#10'Ohne Gleich'#13#10'Filiale=Nord=West'#13#10'Leer=';
  WriteLn(L.Values['jahr']);       // expect: 2024
  WriteLn(L.Values['Filiale']);    // expect: Nord=West
  WriteLn(L.Values['Fehlt'] = ''); // expect: True
  WriteLn(L.Names[0]);             // expect: Jahr
  WriteLn('[' + L.Names[1] + ']'); // expect: []
  WriteLn(L.ValueFromIndex[2]);    // expect: Nord=West
  WriteLn(L.IndexOfName('LEER'));  // expect: 3
  WriteLn(L.IndexOfName('Ohne Gleich'));  // expect: -1
  // Writing a value changes the line of the name, or adds one; an empty value deletes it.
  L.Values['Jahr'] := '2025';
  L.Values['Monat'] := '6';
  L.Values['Leer'] := '';
  WriteLn(L.CommaText);            // expect: Jahr=2025,"Ohne Gleich",Filiale=Nord=West,Monat=6
  L.ValueFromIndex[0] := '2026';
  WriteLn(L[0]);                   // expect: Jahr=2026
  L.ValueFromIndex[0] := '';
  WriteLn(L.Count);                // expect: 3
  WriteLn(L.Names[L.Count - 1]);   // expect: Monat
  // Host lists have them too.
  Host.SQL.Text := 'A=1';
  Host.SQL.Values['B'] := '2';
  WriteLn(Host.SQL.CommaText);     // expect: A=1,B=2
  WriteLn(Host.SQL.Values['a']);   // expect: 1
  try
    WriteLn(L.Names[3]);
  except
    WriteLn(ExceptionMessage);     // expect: List index out of bounds (3)
  end;
end.
