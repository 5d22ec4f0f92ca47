#pragma once
// A one-row statement with named parameters on a bare Firebird connection,
// for the connection check, which works on a probe connection of its own
// before any table object exists. The result has the shape of the tables'
// one-row statements, so NamedItem reads it:
//   element 0   the column names joined by ";"
//   1 to c      the values of the first row's columns in order (a blob as text)
// and it is the empty text when the statement is no query or gives no row.
//
// ParamNames: names separated by ";" (any case); the statement's parameter
// whose name stands at position b takes ArrayItem(ParamValues, b), other
// parameters stay null. The statement runs in a transaction of its own,
// committed on success and rolled back on failure. Throws fb::Error.

#include <QString>
#include <QVariant>

namespace fb {
class Connection;
}

QVariant ExecProbeQueryRow(fb::Connection& connection, const QString& sql, const QString& paramNames,
                           const QVariant& paramValues);
