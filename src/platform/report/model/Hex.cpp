/*
 * Converts between binary data and hex text; decode() checks each character through digit() and
 * gives no partial result.
 */
#include "platform/report/model/Hex.h"

namespace rpt::hex {

namespace {

int digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<QByteArray> decode(QByteArrayView text, qsizetype* badOffset)
{
    if (text.size() % 2 != 0) {
        // An odd text is reported at its end: "ABC" gives 3.
        if (badOffset)
            *badOffset = text.size();
        return std::nullopt;
    }
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        int high = digit(text[2 * i]);
        int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            // The high digit is reported first when both are bad: "4G" gives 1, "GG" gives 0.
            if (badOffset)
                *badOffset = 2 * i + (high < 0 ? 0 : 1);
            return std::nullopt;
        }
        // "4F" gives 4 and 15, joined to 0x4F.
        bytes[i] = char((high << 4) | low);
    }
    return bytes;
}

QByteArray encode(QByteArrayView bytes)
{
    return bytes.toByteArray().toHex().toUpper();
}

}  // namespace rpt::hex
