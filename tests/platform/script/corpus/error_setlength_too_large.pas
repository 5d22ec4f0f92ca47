// SetLength refuses an array longer than the limit and names the length asked for.
var
  Werte: array of Integer;
begin
  SetLength(Werte, 20000000);
end.
// expect error: Line 5: Length 20000000 too large
