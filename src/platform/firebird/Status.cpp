#include "platform/firebird/Status.h"

#include "platform/firebird/Codec.h"

#include <QStringList>

namespace fb::detail {

Error Status::error() const
{
    // fb_interpret advances the pointer entry by entry; collect them all so
    // the caller sees the whole story (e.g. "violation of PRIMARY or UNIQUE
    // KEY constraint" plus the constraint and table lines).
    QStringList lines;
    const ISC_STATUS* cursor = m_vector;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << decodeMessage(buffer);
    int sqlCode = static_cast<int>(isc_sqlcode(m_vector));
    return Error(lines.join(QLatin1Char('\n')), sqlCode, static_cast<long>(m_vector[1]));
}

void Status::check() const
{
    if (failed())
        throw error();
}

}  // namespace fb::detail
