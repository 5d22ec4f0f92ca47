begin
  Host.Count := 1;
  Host.Nope := 1;
end.
// expect error: Line 3: Unknown member 'Nope' of TestHost
