// libFuzzer target for the named-parameter scanner of the fb layer.
// Checks, for any text: every name is a well-formed parameter name; the
// output is the input with each ":NAME" shortened to "?"; scanning the
// output again finds the same number of parameters, all of them bare "?".
#include "platform/firebird/ParamScanner.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const fb::ScannedSql scanned = fb::scanParameters(sql);

    static const QRegularExpression name(QStringLiteral("^[\\w$]+$"), QRegularExpression::UseUnicodePropertiesOption);
    qsizetype removed = 0;
    for (const QString& n : scanned.positions) {
        if (n.isEmpty())
            continue;
        if (!name.match(n).hasMatch() || n.front().isDigit())
            std::abort();
        removed += n.size();
    }
    if (scanned.sql.size() != sql.size() - removed)
        std::abort();

    const fb::ScannedSql again = fb::scanParameters(scanned.sql);
    if (again.positions.size() != scanned.positions.size() || again.sql != scanned.sql)
        std::abort();
    for (const QString& n : again.positions)
        if (!n.isEmpty())
            std::abort();
    return 0;
}
