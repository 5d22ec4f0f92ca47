/*
 * Composes the what() text of script errors once, at construction, while message, line and column
 * stay readable on their own.
 */
#include "platform/script/Errors.h"

namespace ps {

static std::string composeText(const QString& message, int line, int column, bool messageOnly)
{
    if (messageOnly || line <= 0)
        return message.toStdString();
    if (column > 0)
        return QStringLiteral("Line %1, column %2: %3").arg(line).arg(column).arg(message).toStdString();
    return QStringLiteral("Line %1: %2").arg(line).arg(message).toStdString();
}

Error::Error(const QString& message, int line, int column, bool messageOnly, bool columnInText)
    : std::runtime_error(composeText(message, line, columnInText ? column : 0, messageOnly)), m_message(message), m_line(line),
      m_column(column), m_messageOnly(messageOnly)
{
}

ParseError::ParseError(const QString& message, int line, int column) : Error(message, line, column) {}

RuntimeError::RuntimeError(const QString& message, int line, bool messageOnly, int column)
    : Error(message, line, column, messageOnly, false)
{
}

// The text is stored as UTF-8, which message() decodes again.
FunctionError::FunctionError(const QString& message) : std::runtime_error(message.toStdString()) {}

}  // namespace ps
