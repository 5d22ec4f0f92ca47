procedure P;
var v: Boolean = 'x';
begin end;
begin end.