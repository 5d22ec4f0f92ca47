#pragma once
// Tables from CSV text, for data handed to reports from outside (the batch
// program's --table NAME=FILE.csv, test and demo fixtures).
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
// dates "yyyy-MM-dd" with an optional time "hh:mm[:ss]" (as written, whatever
// the local time zone), Booleans true/false/1/0 (any case).
//
// readCsvTable reads the whole text into a new store of rows and only then
// hands it to the table: it closes the table, defines its fields from the
// header (a text field as long as its longest value, at least 255; a name
// twice is refused), gives it the rows (ColumnTable::SetRows) and opens it
// on the first row. A value that does not fit its type, a line with more
// items than the header, or a quote left open throws ds::Error naming the
// line and the field ("Zeile 3, Feld Preis: 'x' passt nicht zum Typ Float");
// the table is then left as it was. When several things are wrong, a broken
// line (quote, item count) is named first, then the header, then the first
// value. A text column holds at most 4 GiB of text.
//
// Costs: O(bytes), one pass over the text after a check of its encoding and
// a count of its line ends;
// the rows take about as much memory as the text (ColumnStore.h).

#include <QByteArrayView>

class QFile;

namespace ds {

class ColumnTable;

void readCsvTable(ColumnTable& table, QByteArrayView bytes);
// The same for an open file, whose bytes are mapped rather than copied where
// the system can (a pipe or an empty file is read).
void readCsvFile(ColumnTable& table, QFile& file);

}  // namespace ds
