// Keywords, names and members are case-insensitive.
VAR Counter: INTEGER;
PROCEDURE Bump;
BEGIN
  counter := COUNTER + 1;
END;
begin
  bump;
  BUMP;
  Bump();
  writeln(Counter);              // expect: 3
  WRITELN(host.CAPTION = '');    // expect: True
  If counter = 3 Then WriteLn('ok');  // expect: ok
END.
