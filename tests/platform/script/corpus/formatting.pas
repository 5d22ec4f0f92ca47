// Format, FormatFloat with the process's separators.
begin
  WriteLn(Format('%d Stück zu %s', [3, 'Euro']));   // expect: 3 Stück zu Euro
  WriteLn(Format('%.2f', [2.5]));                   // expect: 2,50
  WriteLn(FormatFloat('#,##0.00', 1234.5));         // expect: 1.234,50
  WriteLn(FormatFloat('0', 7));                     // expect: 7
end.
