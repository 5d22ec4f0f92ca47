var S: String; L: TStringList;
procedure Band1OnBeforePrint(Sender: TObject);
begin
  if (<Line#> mod 2 = 0) and (Sender is TObject) then
    S := S + <Rows."Betrag"> + Rows."Name" + <Data set.Field>;
  Page# := Page# + 1;
  L := TStringList.Create;
  raise Exception.Create('x');
end;
begin end.
