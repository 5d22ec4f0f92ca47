// Inside "with", members of the object come before the script's own names.
var
  Caption: String;
begin
  Caption := 'local';
  with Host do
  begin
    Caption := 'from with';
    Count := 2;
    SQL.Clear;
    SQL.Add('select 1');
    Open;
    WriteLn(Describe('w:'));        // expect: w: from with (2)
  end;
  WriteLn(Caption);                 // expect: local
  WriteLn(Host.SQL.Text = 'select 1'#13#10);  // expect: True
  with Host.SQL do
  begin
    Add('x');
    WriteLn(Count);                 // expect: 2
  end;
  with Host, Memo do
  begin
    Text := 'memo text';
    WriteLn(Host.Memo1.Text);       // expect: memo text
  end;
end.
