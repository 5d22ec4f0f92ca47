// String literals, character codes, indexing and the string functions.
var
  s: String;
  c: Char;
begin
  s := 'It''s';
  WriteLn(s);                          // expect: It's
  WriteLn(Length(s));                  // expect: 4
  s := 'A'#66'C';
  WriteLn(s);                          // expect: ABC
  WriteLn(Length(#13#10));             // expect: 2
  WriteLn(Ord(#$41));                  // expect: 65
  c := s[2];
  WriteLn(c);                          // expect: B
  WriteLn(c = 'B');                    // expect: True
  s[1] := 'x';
  WriteLn(s);                          // expect: xBC
  WriteLn(s + 'd' + IntToStr(5));      // expect: xBCd5
  WriteLn('Summe: ' + 3);              // expect: Summe: 3
  WriteLn(Copy('Hallo Welt', 7, 4));   // expect: Welt
  WriteLn(Copy('Hallo', 4, 99));       // expect: lo
  WriteLn(Copy('Hallo', 9, 1) = '');   // expect: True
  WriteLn(Pos('lo', 'Hallo'));         // expect: 4
  WriteLn(Pos('x', 'Hallo'));          // expect: 0
  WriteLn(UpperCase('abcäx'));         // expect: ABCäX
  WriteLn(AnsiUpperCase('äb'));        // expect: ÄB
  WriteLn(LowerCase('ABC'));           // expect: abc
  WriteLn('[' + Trim('  x  ') + ']');  // expect: [x]
  WriteLn('[' + TrimLeft('  x ') + ']');  // expect: [x ]
  WriteLn(Chr(65) + Chr(97));          // expect: Aa
  WriteLn(Ord('A'));                   // expect: 65
  WriteLn(StringOfChar('-', 3));       // expect: ---
  WriteLn(QuotedStr('a''b'));          // expect: 'a''b'
  WriteLn(CompareText('abc', 'ABC'));  // expect: 0
end.
