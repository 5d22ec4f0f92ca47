#pragma once
// The text form of a memory table: structure and rows in one text, used
// where a table travels inside another file (the selection list inside a
// report file).
//
// Form: lines of items; every item is followed by "¦" and every line is
// closed by "ÿ", CR, LF. The first line names the fields ("NAME=C21¦NR=I¦ÿ"),
// each further line holds one row ("Meier¦12¦ÿ").
//
// Representation: the text is a QString in which "¦" is U+00A6 and "ÿ" is
// U+00FF; encoded as windows-1252 (TableTextToBytes) it gives exactly the
// bytes A6, FF, 0D 0A of the stored form, and TableTextFromBytes reads such
// bytes back. Values are written as their display texts under the process
// formats and read with the lenient readers of sBasis, so a text never makes
// the reader fail.
//
// Field type codes: "C" + data size (text length plus one) for texts, "S"
// small integer and word, "I" integer, "B" Boolean, "F" floating point and
// currency, "D" date, time and date-time, "M" memo. Fields of other types
// (large integer, fixed point, blob, ...) are left out of the text entirely.
//
// UI thread only; the table's controls are disabled while it is read or
// written and enabled again in every case.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ds {
class MemTable;
}

inline constexpr QChar kTableItemEnd = QChar(0x00A6);  // ¦
inline constexpr QChar kTableLineEnd = QChar(0x00FF);  // ÿ

// The table's structure and all its rows; the current row stays current.
QString TableToText(ds::MemTable& table);

// Rebuilds the table from a text. A closed table takes the structure of the
// header and is opened; an open table keeps its structure (with
// AddMissingFields, definitions for the header's unknown fields are added
// for its next opening). The filter is switched off and every row replaced
// by the text's rows; values of header fields the table lacks are skipped.
// A last row not closed by "ÿ" stays unposted in insert state; otherwise the
// table ends on its first row. Throws only what the table itself throws
// (a read-only table refuses the rows).
void TextToTable(ds::MemTable& table, const QString& text, bool addMissingFields);

// Adds a field definition for every header item ("NAME=C21") whose field
// the table has neither as field nor as definition; unknown codes add nothing.
void AddFieldDefs(ds::MemTable& table, const QStringList& headerItems);

// The text form as windows-1252 bytes and back.
QByteArray TableTextToBytes(const QString& text);
QString TableTextFromBytes(const QByteArray& bytes);
