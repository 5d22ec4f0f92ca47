#include "platform/firebird/Error.h"

namespace fb {

Error::Error(const QString& message, int sqlCode, long statusCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_statusCode(statusCode)
{
}

}  // namespace fb
