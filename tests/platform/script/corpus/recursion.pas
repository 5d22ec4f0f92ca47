// Recursive functions; a function's name stands for its result.
function Fact(N: Integer): Integer;
begin
  if N <= 1 then
    Result := 1
  else
    Result := N * Fact(N - 1);
end;

function Fib(N: Integer): Integer;
begin
  if N < 2 then
    Fib := N
  else
    Fib := Fib(N - 1) + Fib(N - 2);
end;

begin
  WriteLn(Fact(10));   // expect: 3628800
  WriteLn(Fib(15));    // expect: 610
end.
