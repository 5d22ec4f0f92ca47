// Local variables and constants hide global ones; default parameter values.
var
  X: Integer;

procedure Test;
const
  Factor = 10;
var
  X: Integer;
begin
  X := 5;
  WriteLn(X * Factor);          // expect: 50
end;

function Greet(Name: String; Greeting: String = 'Hallo'): String;
begin
  Result := Greeting + ' ' + Name;
end;

begin
  X := 1;
  Test;
  WriteLn(X);                   // expect: 1
  WriteLn(Greet('Anna'));       // expect: Hallo Anna
  WriteLn(Greet('Bob', 'Moin')); // expect: Moin Bob
end.
