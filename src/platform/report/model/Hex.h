#pragma once
// Hexadecimal text of binary blobs (PropData, Picture.PropData, HexData):
// two digits a byte, upper or lower case. O(length).

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace rpt::hex {

// The bytes, or nothing when the text has an odd length or a character that
// is no hex digit; *badOffset (if given) is then the offending position.
std::optional<QByteArray> decode(QByteArrayView text, qsizetype* badOffset = nullptr);
// Upper-case digits, as the old designer writes them.
QByteArray encode(QByteArrayView bytes);

}  // namespace rpt::hex
