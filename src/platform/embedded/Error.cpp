/*
 * Keeps the message twice: as UTF-8 for what(), as QString for message().
 */
#include "platform/embedded/Error.h"

namespace emb {

Error::Error(const QString& message, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
{
}

}  // namespace emb
