// Date functions; today is 15.06.2024 10:30 in the tests.
var
  d: TDateTime;
  y, m, t: Integer;
begin
  WriteLn(DateToStr(Date));              // expect: 15.06.2024
  WriteLn(TimeToStr(Time));              // expect: 10:30:00
  WriteLn(DateTimeToStr(Now));           // expect: 15.06.2024 10:30:00
  d := EncodeDate(2024, 1, 31);
  WriteLn(DateToStr(IncMonth(d, 1)));    // expect: 29.02.2024
  WriteLn(DateToStr(IncMonth(d, -2)));   // expect: 30.11.2023
  WriteLn(DateToStr(IncMonth(d)));       // expect: 29.02.2024
  DecodeDate(d, y, m, t);
  WriteLn(IntToStr(y) + '/' + IntToStr(m) + '/' + IntToStr(t));  // expect: 2024/1/31
  WriteLn(DayOfWeek(d));                 // expect: 4
  WriteLn(DaysInMonth(2023, 2));         // expect: 28
  WriteLn(DateToStr(StrToDate('24.12.2023')));  // expect: 24.12.2023
  WriteLn(FormatDateTime('yyyy-mm-dd', d));     // expect: 2024-01-31
  WriteLn(DateToStr(d + 1));             // expect: 01.02.2024
  WriteLn(d + 1 > d);                    // expect: True
  WriteLn(EncodeTime(12, 0, 0, 0) * 2);  // expect: 1
end.
