const M: array[1..3] of Integer = 3;
begin end.