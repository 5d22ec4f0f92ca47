// Unassigned (the empty variant) and Null, with VarIsEmpty and VarIsNull.
var
  v: Variant;
begin
  WriteLn(VarIsEmpty(v));                // expect: True
  v := 1;
  WriteLn(VarIsEmpty(v));                // expect: False
  v := Unassigned;
  WriteLn(VarIsEmpty(v));                // expect: True
  WriteLn(VarIsNull(v));                 // expect: False
  WriteLn('[' + VarToStr(v) + ']');      // expect: []
  v := Null;
  WriteLn(VarIsNull(v));                 // expect: True
  WriteLn(VarIsEmpty(v));                // expect: False
  WriteLn(VarIsEmpty(Unassigned));       // expect: True
end.
