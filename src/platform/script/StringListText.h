#pragma once
// The texts of a string list that are not one line per entry: delimited text
// (DelimitedText, CommaText) and Name=Value lines. Pure functions on texts.
// Internal to the script engine.

#include <QStringList>

namespace ps::lists {

struct DelimitedFormat {
    QChar delimiter = u',';
    QChar quoteChar = u'"';
    // False: blanks and control characters separate entries as well, and are
    // dropped around them.
    bool strict = false;
};

// The entries joined by the delimiter; an entry holding the delimiter, the
// quote character or (not strict) a blank is quoted, with its quote characters
// doubled. A list of one empty entry gives two quote characters. O(length).
QString delimitedText(const QStringList& entries, const DelimitedFormat& format);

// The entries of a delimited text; a delimiter at the end adds an empty entry.
// Throws ps::RuntimeError ("List too long: ...") as soon as the entries pass
// maxEntries. O(length).
QStringList splitDelimited(const QString& text, const DelimitedFormat& format, qint64 maxEntries);

// Name=Value lines: the position of the first '=' (-1 if none), the name
// before it and the value after it (both empty for a line without '=').
qsizetype separatorOf(const QString& line);
QString nameOf(const QString& line);
QString valueOf(const QString& line);

}  // namespace ps::lists
