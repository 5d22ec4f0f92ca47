#include "platform/report/model/Color.h"

#include "platform/report/model/AttributeText.h"

#include <charconv>

namespace rpt {

namespace {

// The usual light colour scheme of the system colour indexes.
QColor systemColor(int index)
{
    static const QRgb scheme[] = {
        0xC8C8C8,  // 0 scroll bar
        0x000000,  // 1 background
        0x99B4D1,  // 2 active caption
        0xBFCDDB,  // 3 inactive caption
        0xF0F0F0,  // 4 menu
        0xFFFFFF,  // 5 window
        0x646464,  // 6 window frame
        0x000000,  // 7 menu text
        0x000000,  // 8 window text
        0x000000,  // 9 caption text
        0xB4B4B4,  // 10 active border
        0xF4F7FC,  // 11 inactive border
        0xABABAB,  // 12 application workspace
        0x0078D7,  // 13 highlight
        0xFFFFFF,  // 14 highlight text
        0xF0F0F0,  // 15 button face
        0xA0A0A0,  // 16 button shadow
        0x6D6D6D,  // 17 grey text
        0x000000,  // 18 button text
        0x000000,  // 19 inactive caption text
        0xFFFFFF,  // 20 button highlight
        0x696969,  // 21 3-D dark shadow
        0xE3E3E3,  // 22 3-D light
        0x000000,  // 23 info text
        0xFFFFE1,  // 24 info background
    };
    if (index < 0 || index >= int(std::size(scheme)))
        return QColor(Qt::black);
    return QColor::fromRgb(scheme[index]);
}

const Color::Named kNamedColors[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", Color::clNone},
    {"clDefault", Color::clDefault},
    {"clWindowText", qint32(0xFF000008)},
    {"clWindow", qint32(0xFF000005)},
    {"clBtnFace", qint32(0xFF00000F)},
};

}  // namespace

QColor Color::toQColor() const
{
    if (isNone())
        return QColor();
    if (isDefault())
        return QColor(Qt::black);
    if (isSystem())
        return systemColor(m_value & 0xFF);
    return QColor(m_value & 0xFF, (m_value >> 8) & 0xFF, (m_value >> 16) & 0xFF);
}

std::span<const Color::Named> Color::named()
{
    return kNamedColors;
}

std::optional<Color> Color::parse(QByteArrayView text)
{
    text = text.trimmed();
    if (text.startsWith("cl")) {
        for (const auto& named : kNamedColors)
            if (text.compare(named.name, Qt::CaseInsensitive) == 0)
                return Color(named.value);
        return std::nullopt;
    }
    if (text.startsWith('$')) {
        quint32 value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
        if (ec != std::errc() || ptr != text.data() + text.size())
            return std::nullopt;
        return Color(qint32(value));
    }
    auto value = attrtext::parseInteger(text);
    if (!value || *value < -2147483648LL || *value > 4294967295LL)
        return std::nullopt;
    return Color(qint32(quint32(*value)));
}

}  // namespace rpt
