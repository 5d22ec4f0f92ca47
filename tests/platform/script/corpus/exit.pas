// exit leaves a procedure, a function (with or without a value) or the main block.
function FirstEven(A, B, C: Integer): Integer;
begin
  Result := -1;
  if A mod 2 = 0 then
    Exit(A);
  if B mod 2 = 0 then
  begin
    Result := B;
    Exit;
  end;
  if C mod 2 = 0 then
    Result := C;
end;

function IndexOf(S, C: String): Integer;
var
  i: Integer;
begin
  Result := 0;
  for i := 1 to Length(S) do
    if S[i] = C then
    begin
      Result := i;
      Exit;
    end;
end;

procedure Show(N: Integer);
begin
  if N < 0 then
    exit;
  WriteLn(N);
end;

begin
  WriteLn(FirstEven(2, 3, 5));   // expect: 2
  WriteLn(FirstEven(1, 4, 6));   // expect: 4
  WriteLn(FirstEven(1, 3, 6));   // expect: 6
  WriteLn(FirstEven(1, 3, 5));   // expect: -1
  WriteLn(IndexOf('abcdc', 'c')); // expect: 3
  Show(-1);
  Show(7);                       // expect: 7
  exit;
  WriteLn('not reached');
end.
