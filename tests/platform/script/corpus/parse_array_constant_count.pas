// A typed array constant must give exactly one value per element.
const
  Monate: array[1..2] of String = ('Januar', 'Februar', 'März');
begin
end.
// expect error: Line 3, column 35: Number of elements (3) differs from declaration (2)
