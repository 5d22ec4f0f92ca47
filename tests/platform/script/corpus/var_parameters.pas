// var parameters of script procedures and of registered functions.
procedure Swap(var A, B: Integer);
var
  T: Integer;
begin
  T := A;
  A := B;
  B := T;
end;

procedure Fill(out Target: String; Out: String);
begin
  Target := Out + '!';
end;

procedure NoChange(A: Integer);
begin
  A := 99;
end;

var
  s: String;
  n, x, y: Integer;
  a: array[1..2] of Integer;
begin
  s := 'Hallo Welt';
  Delete(s, 6, 5);
  WriteLn(s);                         // expect: Hallo
  Insert(' du', s, 6);
  WriteLn(s);                         // expect: Hallo du
  Insert('>', s, 0);
  WriteLn(s);                         // expect: >Hallo du
  Delete(s, 50, 1);
  WriteLn(s);                         // expect: >Hallo du
  n := 5;
  Inc(n);
  Inc(n, 10);
  Dec(n, 3);
  WriteLn(n);                         // expect: 13
  x := 1;
  y := 2;
  Swap(x, y);
  WriteLn(IntToStr(x) + IntToStr(y)); // expect: 21
  NoChange(x);
  WriteLn(x);                         // expect: 2
  a[1] := 7;
  a[2] := 8;
  Swap(a[1], a[2]);
  WriteLn(a[1]);                      // expect: 8
  Fill(s, 'filled');
  WriteLn(s);                         // expect: filled!
end.
