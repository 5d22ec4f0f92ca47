/*
 * Builds the exception from one status code or a list of them, keeping statusCode() equal to the
 * first list entry, or 0 when the list is empty.
 */
#include "platform/firebird/Error.h"

namespace fb {

Error::Error(const QString& message, int sqlCode, long statusCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_statusCode(statusCode)
{
    if (statusCode != 0)
        m_statusCodes << statusCode;
}

Error::Error(const QString& message, int sqlCode, const QList<long>& statusCodes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_statusCode(statusCodes.value(0)), m_statusCodes(statusCodes)
{
}

}  // namespace fb
