#include "platform/firebird/Status.h"

#include "platform/firebird/Codec.h"

#include <QStringList>

namespace fb::detail {

namespace {

// The error codes of a status vector, up to its end or its first warning.
QList<long> errorCodes(const ISC_STATUS* v)
{
    QList<long> codes;
    for (int i = 0; i < ISC_STATUS_LENGTH && v[i] != isc_arg_end && v[i] != isc_arg_warning;) {
        switch (v[i]) {
        case isc_arg_gds:
            codes << static_cast<long>(v[i + 1]);
            i += 2;
            break;
        case isc_arg_cstring:
            i += 3;
            break;
        default:  // a tag with one value: string, number, interpreted text, SQL state, OS error
            i += 2;
        }
    }
    return codes;
}

}  // namespace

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
    return Error(lines.join(QLatin1Char('\n')), sqlCode, errorCodes(m_vector));
}

void Status::check() const
{
    if (failed())
        throw error();
}

void appendParameter(QByteArray& block, char tag, const QByteArray& value)
{
    if (value.size() > 255)
        throw Error(QStringLiteral("connection parameter too long"));
    block.append(tag);
    block.append(static_cast<char>(value.size()));
    block.append(value);
}

void appendInteger(QByteArray& block, char tag, int value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<unsigned int>(value) >> (8 * i)) & 0xFF);
    appendParameter(block, tag, bytes);
}

long infoInteger(const char* buffer, char item, long fallback)
{
    if (buffer[0] != item)
        return fallback;
    short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
    return static_cast<long>(isc_vax_integer(buffer + 3, length));
}

}  // namespace fb::detail
