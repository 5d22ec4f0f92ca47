/*
 * Composes the complete one-line text of an error once, at construction, while its message and
 * place stay readable by themselves. Unknown parts leave no separator behind.
 */
#include "platform/report/Error.h"

#include <QStringList>

namespace rpt {

// The base class is initialised before m_place, so describe reads place before it is moved from.
Error::Error(const QString& message, ErrorPlace place)
    : std::runtime_error(describe(message, place).toStdString()), m_message(message), m_place(std::move(place))
{
}

QString Error::describe(const QString& message, const ErrorPlace& place)
{
    QStringList parts;
    if (!place.file.isEmpty())
        parts << place.file;
    if (place.line > 0)
        parts << (place.column > 0 ? QStringLiteral("line %1, column %2").arg(place.line).arg(place.column)
                                   : QStringLiteral("line %1").arg(place.line));
    QString where = place.element;
    if (!place.objectName.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(" ")) + u'"' + place.objectName + u'"';
    if (!place.attribute.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("attribute ") + place.attribute;
    if (!where.isEmpty())
        parts << where;
    parts << message;
    return parts.join(QStringLiteral(": "));
}

}  // namespace rpt
