// Each row of a two-dimensional array constant is counted as well.
const
  Raster: array[1..2, 1..2] of Integer = ((1, 2),
    (3));
begin
end.
// expect error: Line 4, column 5: Number of elements (1) differs from declaration (2)
