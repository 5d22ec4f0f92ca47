// Operators and their precedence, integer and floating-point results.
begin
  WriteLn(2 + 3 * 4);         // expect: 14
  WriteLn((2 + 3) * 4);       // expect: 20
  WriteLn(10 - 4 - 3);        // expect: 3
  WriteLn(7 div 2);           // expect: 3
  WriteLn(-7 div 2);          // expect: -3
  WriteLn(7 mod 3);           // expect: 1
  WriteLn(-7 mod 3);          // expect: -1
  WriteLn(7 / 2);             // expect: 3,5
  WriteLn(6 / 3);             // expect: 2
  WriteLn(2 * -3);            // expect: -6
  WriteLn(1 shl 4);           // expect: 16
  WriteLn(256 shr 2);         // expect: 64
  WriteLn($FF);               // expect: 255
  WriteLn($ff and $0F);       // expect: 15
  WriteLn(5 or 2);            // expect: 7
  WriteLn(6 xor 3);           // expect: 5
  WriteLn(not 0);             // expect: -1
  WriteLn(1.5e2);             // expect: 150
  WriteLn(2.5 * 2 + 1);       // expect: 6
  WriteLn(1 + 2 * 3 - 8 div 4 mod 3);  // expect: 5
end.
