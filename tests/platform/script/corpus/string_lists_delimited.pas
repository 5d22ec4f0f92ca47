// Delimited text: Delimiter, QuoteChar, StrictDelimiter, DelimitedText, CommaText.
var
  L: TStringList;
  i: Integer;

procedure Show(L: TStringList);
var
  k: Integer;
  s: String;
begin
  s := IntToStr(L.Count) + ':';
  for k := 0 to L.Count - 1 do
    s := s + '[' + L[k] + ']';
  WriteLn(s);
end;

begin
  L := TStringList.Create;
  WriteLn(L.Delimiter + L.QuoteChar);  // expect: ,"
  L.Delimiter := ';';
  // Without StrictDelimiter blanks separate too, and lead and trail are dropped.
  L.DelimitedText := ' Hans Meier;"Müller; Klaus";;"Er sagt ""Hallo""" ';
  Show(L);                         // expect: 5:[Hans][Meier][Müller; Klaus][][Er sagt "Hallo"]
  WriteLn(L.DelimitedText);        // expect: Hans;Meier;"Müller; Klaus";;"Er sagt ""Hallo"""
  L.StrictDelimiter := True;
  L.DelimitedText := ' Hans Meier;b;';
  Show(L);                         // expect: 3:[ Hans Meier][b][]
  WriteLn(L.DelimitedText);        // expect:  Hans Meier;b;
  WriteLn(L.CommaText);            // expect: " Hans Meier",b,
  L.QuoteChar := '''';
  L.DelimitedText := '''a;b'';c';
  Show(L);                         // expect: 2:[a;b][c]
  WriteLn(L.DelimitedText);        // expect: 'a;b';c
  // CommaText always uses comma, double quote and blanks as separators.
  L.CommaText := 'eins, zwei "drei, vier" ""';
  Show(L);                         // expect: 4:[eins][zwei][drei, vier][]
  WriteLn(L.Delimiter);            // expect: ;
  L.Clear;
  L.Add('');
  WriteLn(L.CommaText);            // expect: ""
  // Host lists keep their settings from one use to the next.
  Host.SQL.Delimiter := '|';
  Host.SQL.StrictDelimiter := True;
  Host.SQL.DelimitedText := 'a b|c';
  WriteLn(Host.SQL.Count);         // expect: 2
  WriteLn(Host.SQL.Delimiter);     // expect: |
  try
    L.Delimiter := '';
  except
    WriteLn(ExceptionMessage);     // expect: Incompatible types: 'Char' and 'String'
  end;
end.
