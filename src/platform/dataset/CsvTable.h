#pragma once
// Memory tables from CSV text, for data handed to reports from outside (the
// batch program's --table NAME=FILE.csv, test and demo fixtures).
//
// Form: UTF-8 (a byte-order mark is skipped), or windows-1252 when the
// bytes are no valid UTF-8; CR LF or LF. The first line
// names the fields; a name may carry its type after a colon: "Nr:I",
// "Preis:F", "Datum:D", "Aktiv:B", "Notiz:M", "Name:C" (text; the default).
// Items are separated by the first of "," ";" and tab found in that line;
// an item in double quotes may hold separators, line breaks and doubled
// quotes (RFC 4180). An empty item without quotes is null.
// Values: integers and numbers with a decimal point ("12.5", "-3e2"; not
// "nan" or "inf"),
// dates "yyyy-MM-dd" with an optional time "hh:mm[:ss]", Booleans
// true/false/1/0 (any case).
//
// readCsvTable closes the table, defines its fields from the header (a text
// field as long as its longest value, at least 255; a name twice is refused),
// opens it and appends one row per line. A value that does not fit its type, a
// line with more items than the header, or a quote left open throws
// ds::Error naming the line and the field ("Zeile 3, Feld Preis: 'x' ist
// keine Zahl"). Costs O(text).

#include <QByteArray>
#include <QString>

namespace ds {

class MemTable;

void readCsvTable(MemTable& table, const QByteArray& bytes);

}  // namespace ds
