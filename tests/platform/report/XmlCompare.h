#pragma once
// Compares report XML the way a round trip must keep it: the same elements
// in the same order, each with the same attributes in the same order and the
// same raw text (escapes as written), the same text, CDATA and comments.
// Layout between elements (indentation, line ends) does not count.

#include <QByteArray>
#include <QString>

namespace reporttest {

// The first difference ("/TfrxReport/TfrxReportPage[1]: attribute Left: "5" != "6""),
// or an empty text when the two are equivalent.
QString firstDifference(const QByteArray& expected, const QByteArray& actual);

// Every difference, one a line (for tests that expect exactly one).
QStringList differences(const QByteArray& expected, const QByteArray& actual);

}  // namespace reporttest
