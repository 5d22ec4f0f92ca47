// Objects in variables, nil, "is" and class casts.
var
  o: TObject;

procedure Show(Sender: TObject);
begin
  if Sender is TestMemo then
    WriteLn(TestMemo(Sender).Text);
end;

begin
  WriteLn(Assigned(o));        // expect: False
  o := Host;
  WriteLn(Assigned(o));        // expect: True
  o := nil;
  WriteLn(o = nil);            // expect: True
  Host.Memo1.Text := 'M';
  Show(Host.Memo1);            // expect: M
  Show(Host);
  WriteLn(Host is TestHost);   // expect: True
  o := TStringList.Create;
  o.Add('eins');
  o.Add('zwei');
  WriteLn(o.Count);            // expect: 2
  WriteLn(o.IndexOf('ZWEI'));  // expect: 1
  o.Free;
  // Both list classes, with or without brackets.
  o := TStrings.Create;
  o.Add('drei');
  WriteLn(o.Strings[0]);       // expect: drei
  o := TStringList.Create();
  WriteLn(o.Count);            // expect: 0
end.
