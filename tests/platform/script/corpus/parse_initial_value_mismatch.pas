// The initial value of a local variable must convert to its type.
procedure Drucken;
var
  Seiten: Integer = 2;
  Fertig: Boolean = 'vielleicht';
begin
end;

begin
  Drucken;
end.
// expect error: Line 5, column 21: Could not convert variant of type (String) into type (Boolean)
