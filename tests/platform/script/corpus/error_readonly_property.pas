begin
  Host.ReadOnly := 'x';
end.
// expect error: Line 2: Property 'ReadOnly' is read-only
