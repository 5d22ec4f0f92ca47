// Upper and lower case change character by character, never the length:
// UpperCase and LowerCase only the letters a to z, the Ansi forms every
// letter that has a single other case.
begin
  WriteLn(AnsiUpperCase('straße'));          // expect: STRAßE
  WriteLn(Length(AnsiUpperCase('Maß')));     // expect: 3
  WriteLn(AnsiUpperCase('äöü éñ'));          // expect: ÄÖÜ ÉÑ
  WriteLn(AnsiLowerCase('ÄÖÜ STRASSE'));     // expect: äöü strasse
  WriteLn(Length(AnsiLowerCase('İ')));       // expect: 1
  WriteLn(UpperCase('straße äb'));           // expect: STRAßE äB
  WriteLn(LowerCase('ÄB'));                  // expect: Äb
  WriteLn(AnsiUpperCase('𐐨') = '𐐀');       // expect: True
end.
