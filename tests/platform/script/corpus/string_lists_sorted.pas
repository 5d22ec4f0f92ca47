// Sorted string lists: Sort, Sorted, Duplicates, Find, CaseSensitive. Lists
// compare by the rules of the German language (umlauts with their vowel,
// small letters before capitals when case counts).
var
  L: TStringList;
  i: Integer;

begin
  L := TStringList.Create;
  L.Add('Zucker');
  L.Add('birne');
  L.Add('Äpfel');
  L.Add('apfel');
  L.Sort;
  WriteLn(L.CommaText);           // expect: apfel,Äpfel,birne,Zucker
  WriteLn(L.Sorted);              // expect: False
  L.Sorted := True;
  WriteLn(L.Add('Mehl'));         // expect: 3
  WriteLn(L.Add('BIRNE'));        // expect: 2
  WriteLn(L.CommaText);           // expect: apfel,Äpfel,birne,Mehl,Zucker
  WriteLn(L.Find('mehl', i));     // expect: True
  WriteLn(i);                     // expect: 3
  WriteLn(L.Find('Kaffee', i));   // expect: False
  WriteLn(i);                     // expect: 3
  WriteLn(L.IndexOf('ZUCKER'));   // expect: 4
  L.Duplicates := dupAccept;
  WriteLn(L.Add('Birne'));        // expect: 2
  WriteLn(L.CommaText);           // expect: apfel,Äpfel,Birne,birne,Mehl,Zucker
  // Case counts: the list sorts again, small letters first.
  L.CaseSensitive := True;
  WriteLn(L.CommaText);           // expect: apfel,Äpfel,birne,Birne,Mehl,Zucker
  WriteLn(L.IndexOf('MEHL'));     // expect: -1
  WriteLn(L.Find('Birne', i));    // expect: True
  WriteLn(i);                     // expect: 3
  // A text for a sorted list is added line by line: in order, duplicates dropped.
  L.CaseSensitive := False;
  L.Duplicates := dupIgnore;
  L.Text := 'c'#13#10'a'#13#10'b'#13#10'A'#13#10'c';
  WriteLn(L.CommaText);           // expect: a,b,c
  // Unsorted again: Add appends.
  L.Sorted := False;
  L.Add('0');
  WriteLn(L[L.Count - 1]);        // expect: 0
  // Sorted lists refuse changes that would break the order, and duplicates with dupError.
  L.Sorted := True;
  try
    L.Insert(0, 'x');
  except
    WriteLn(ExceptionMessage);    // expect: Operation not allowed on sorted list
  end;
  try
    L[0] := 'x';
  except
    WriteLn(ExceptionMessage);    // expect: Operation not allowed on sorted list
  end;
  L.Duplicates := dupError;
  try
    L.Add('B');
  except
    WriteLn(ExceptionMessage);    // expect: String list does not allow duplicates
  end;
  WriteLn(L.CommaText);           // expect: 0,a,b,c
  WriteLn(Ord(dupIgnore) + Ord(dupAccept) * 10 + Ord(dupError) * 100);  // expect: 210
end.
