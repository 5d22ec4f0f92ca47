begin
  try
    raise Exception.Create('first');
  except
    WriteLn('handling');   // expect: handling
    raise;
  end;
end.
// expect error: Line 3: first
