{ block comment
  over lines }
(* another comment *)
{$I+}
begin
  WriteLn('a');                  // expect: a
  { WriteLn('hidden'); }
  (* WriteLn('hidden too'); *)
  WriteLn('b' { inside } + 'c'); // expect: bc
  WriteLn('// not a comment');   // expect: // not a comment
end.
