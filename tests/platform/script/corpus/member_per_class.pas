// One member access in a procedure meets objects of different classes: each
// class is asked for the member by its own name.
procedure Put(O: TObject; S: String);
begin
  O.Text := S;
end;

function Get(O: TObject): String;
begin
  Result := O.Text;
end;

begin
  Put(Host.Memo1, 'memo');
  WriteLn(Get(Host.Memo1));    // expect: memo
  Host.Caption := 'caption';
  try
    Put(Host, 'host');
  except
    WriteLn(ExceptionMessage); // expect: Unknown member 'Text' of TestHost
  end;
  WriteLn(Host.Caption);       // expect: caption
  try
    WriteLn(Get(Host));
  except
    WriteLn(ExceptionMessage); // expect: Unknown member 'Text' of TestHost
  end;
  Put(Host.Memo2, 'again');
  WriteLn(Get(Host.Memo2));    // expect: again
end.
