// try/except and try/finally; the message of the error being handled.
var
  n: Integer;
begin
  try
    n := 0;
    n := 10 div n;
    WriteLn('not reached');
  except
    WriteLn('caught: ' + ExceptionMessage);  // expect: caught: Division by zero
  end;
  try
    WriteLn('body');              // expect: body
  finally
    WriteLn('finally');           // expect: finally
  end;
  try
    try
      raise Exception.Create('custom');
    finally
      WriteLn('cleanup');         // expect: cleanup
    end;
  except
    WriteLn(ExceptionMessage);    // expect: custom
  end;
  try
    StrToInt('abc');
  except
    WriteLn(ExceptionMessage);    // expect: 'abc' is not a valid integer value
  end;
  for n := 1 to 3 do
    try
      if n = 2 then
        break;
    finally
      WriteLn(n);                 // expect: 1
    end;                          // expect: 2
  WriteLn('after');               // expect: after
end.
