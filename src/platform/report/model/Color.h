#pragma once
// Colours as report files write them: a 32-bit number in the order
// 0x00BBGGRR; negative numbers (0xFF0000nn, and 0x800000nn from older
// designers) name a system colour by its index; clNone (0x1FFFFFFF) is no
// colour, clDefault (0x20000000) the default one. Some files write the names
// of the standard colours ("clWhite").

#include <QByteArrayView>
#include <QColor>
#include <optional>
#include <span>

namespace rpt {

class Color {
public:
    static constexpr qint32 clNone = 0x1FFFFFFF;
    static constexpr qint32 clDefault = 0x20000000;
    static constexpr qint32 clBlack = 0x000000;
    static constexpr qint32 clWhite = 0xFFFFFF;
    static constexpr qint32 clWindowText = qint32(0xFF000008);

    constexpr Color() = default;
    constexpr explicit Color(qint32 value) : m_value(value) {}
    static Color fromRgb(int r, int g, int b) { return Color(qint32((b << 16) | (g << 8) | r)); }

    qint32 value() const { return m_value; }
    bool isNone() const { return m_value == clNone; }
    bool isDefault() const { return m_value == clDefault; }
    bool isSystem() const { return m_value < 0; }
    // The colour to paint with: system colours in their usual light scheme;
    // an invalid QColor for clNone (nothing is painted).
    QColor toQColor() const;

    // "16777215", "-16777208", "$00FF00", "clRed"; nothing when unreadable.
    static std::optional<Color> parse(QByteArrayView text);

    // The colours known by name (clRed, clNone, clBtnFace, ...), for files
    // and for scripts.
    struct Named {
        const char* name;
        qint32 value;
    };
    static std::span<const Named> named();

    friend bool operator==(Color a, Color b) { return a.m_value == b.m_value; }

private:
    qint32 m_value = clBlack;
};

}  // namespace rpt
