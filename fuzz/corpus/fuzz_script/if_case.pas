// if/then/else (the else belongs to the nearest if) and case with lists and ranges.
function Kind(N: Integer): String;
begin
  case N of
    0: Result := 'zero';
    1, 2, 3: Result := 'small';
    4..9: Result := 'medium';
  else
    Result := 'large';
  end;
end;

function Letter(C: String): String;
begin
  case C of
    'a'..'c': Result := 'low';
    'x', 'y': Result := 'end';
  else
    Result := '?';
  end;
end;

var
  n: Integer;
begin
  WriteLn(Kind(0));      // expect: zero
  WriteLn(Kind(2));      // expect: small
  WriteLn(Kind(9));      // expect: medium
  WriteLn(Kind(10));     // expect: large
  WriteLn(Kind(-1));     // expect: large
  WriteLn(Letter('b'));  // expect: low
  WriteLn(Letter('y'));  // expect: end
  WriteLn(Letter('q'));  // expect: ?
  n := 5;
  if n > 3 then
    if n > 10 then
      WriteLn('big')
    else
      WriteLn('middle'); // expect: middle
  if n < 0 then
    WriteLn('negative')
  else if n = 5 then
    WriteLn('five');     // expect: five
  case n of
    1: WriteLn('one');
  end;
end.
