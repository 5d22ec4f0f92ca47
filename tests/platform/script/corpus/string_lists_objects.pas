// Objects beside the lines: AddObject, Objects[i]; Exchange moves both.
var
  L: TStringList;
  i: Integer;

begin
  L := TStringList.Create;
  L.AddObject('Host', Host);
  L.AddObject('Fünf', TObject(5));
  L.Add('ohne');
  WriteLn(L.Objects[0] = Host);            // expect: True
  WriteLn(Integer(L.Objects[1]));          // expect: 5
  WriteLn(L.Objects[2] = nil);             // expect: True
  L.Exchange(0, 2);
  WriteLn(L.CommaText);                    // expect: ohne,Fünf,Host
  WriteLn(L.Objects[2] = Host);            // expect: True
  WriteLn(L.Objects[0] = nil);             // expect: True
  L.Objects[0] := Host.Memo1;
  WriteLn(L.Objects[0] = Host.Memo1);      // expect: True
  // Sorting and deleting keep each object with its line.
  L.Sorted := True;
  WriteLn(L.CommaText);                    // expect: Fünf,Host,ohne
  WriteLn(Integer(L.Objects[0]));          // expect: 5
  WriteLn(L.Objects[2] = Host.Memo1);      // expect: True
  L.Delete(0);
  WriteLn(L.Objects[0] = Host);            // expect: True
  WriteLn(L.AddObject('Anfang', TObject(7)));  // expect: 0
  WriteLn(Integer(L.Objects[0]));          // expect: 7
  WriteLn(L.Objects[1] = Host);            // expect: True
  try
    L.Exchange(0, 3);
  except
    WriteLn(ExceptionMessage);             // expect: List index out of bounds (3)
  end;
end.
