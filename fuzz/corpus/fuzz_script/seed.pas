program Seed;
const Max = 3;
var i, n: Integer; s: String; a: array[1..Max] of Double;
function Half(X: Double = 1): Double; begin Result := X / 2; end;
procedure Add(var T: String; C: Char); begin T := T + C; end;
begin
  for i := Max downto 1 do a[i] := Half(i);
  case i of 1..2: n := 1; 3, 4: n := 2 else n := 0 end;
  repeat Inc(n) until n > 5;
  while n > 0 do begin Dec(n); if n mod 2 = 0 then continue; Add(s, #65) end;
  try s := Copy(s, 1, 2) + 'x''y' except s := ExceptionMessage end;
  with Host do if (s <> '') and not (n in [1, 2..4]) then s := IntToStr($FF shl 1);
end.
