program Layout;
// The parts of a report script: constants, variables with and without
// initial values, procedures, functions and the main block.
const
  Greeting = 'Hallo';
  Max = 3;
  Rate: Double = 0.5;
var
  Total: Integer;
  Name: String = 'Welt';

procedure Add(N: Integer);
begin
  Total := Total + N;
end;

function Twice(X: Integer): Integer;
begin
  Result := X * 2;
end;

var
  Late: Integer;

begin
  Add(Max);
  Add(Twice(4));
  WriteLn(Total);                  // expect: 11
  WriteLn(Greeting + ', ' + Name); // expect: Hallo, Welt
  WriteLn(Rate * 3);               // expect: 1,5
  WriteLn(Late);                   // expect: 0
end.
