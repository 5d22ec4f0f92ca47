// Properties, methods, string lists and children of host objects.
begin
  Host.Caption := 'Bericht';
  Host.Count := 3;
  WriteLn(Host.Caption);                    // expect: Bericht
  WriteLn(host.count + 1);                  // expect: 4
  WriteLn(Host.Describe('Titel:'));         // expect: Titel: Bericht (3)
  WriteLn(Host.Add(2, 5));                  // expect: 7
  Host.SQL.Text := 'select *'#13#10'from T';
  WriteLn(Host.SQL.Count);                  // expect: 2
  WriteLn(Host.SQL[1]);                     // expect: from T
  Host.SQL.Add('where A = 1');
  WriteLn(Host.SQL.Strings[2]);             // expect: where A = 1
  Host.SQL[0] := 'select A';
  WriteLn(Host.SQL.CommaText);              // expect: "select A","from T","where A = 1"
  Host.Memo1.Text := 'memo';
  WriteLn(Host.Memo.Text);                  // expect: memo
  WriteLn(Host.FindObject('Memo2').ObjectName); // expect: Memo2
  Host.Amount := 12.5;
  WriteLn(Host.Amount * 2);                 // expect: 25
  WriteLn(Host.ReadOnly);                   // expect: fixed
  WriteLn(Host.Echo('back'));               // expect: back
  Host.Open;
  WriteLn(Host.Active);                     // expect: True
end.
