#pragma once
// Value types that rendering reads from report objects: a font, a frame, a
// display format and a highlight. They are plain copies; changing one
// changes no object.

#include "platform/report/model/Color.h"
#include "platform/report/model/Enums.h"
#include "platform/report/model/Units.h"

#include <QFont>
#include <QString>

namespace rpt {

struct FontSpec {
    QString name = QStringLiteral("Arial");
    int height = -13;  // negative pixels at 96 per inch; -13 is 10 pt
    Color color{Color::clBlack};
    int style = 0;    // FontStyleBit mask
    int charset = 1;  // DEFAULT_CHARSET

    double pointSize() const { return units::fontHeightToPoints(height); }
    bool bold() const { return style & fsBold; }
    bool italic() const { return style & fsItalic; }
    bool underline() const { return style & fsUnderline; }
    bool strikeOut() const { return style & fsStrikeOut; }
    // A QFont with the family, point size and style (no metrics are asked for).
    QFont toQFont() const;
};

struct FrameSpec {
    int sides = 0;     // FrameSide mask (Frame.Typ)
    double width = 1;  // pixels
    Color color{Color::clBlack};
    FrameStyle style = FrameStyle::fsSolid;
    bool dropShadow = false;
    double shadowWidth = 4;
    Color shadowColor{Color::clBlack};

    bool has(FrameSide side) const { return sides & side; }
};

struct DisplayFormat {
    FormatKind kind = FormatKind::fkText;
    QString formatStr;          // "%2.2n", "#,##0.00", "dd.mm.yyyy", "Ja,Nein"
    QString decimalSeparator;   // empty: the process's
    QString thousandSeparator;  // empty: the process's
};

struct HighlightSpec {
    QString condition;  // an expression; the highlight applies while it is true
    bool applyFont = true;
    bool applyFill = true;
    bool applyFrame = false;
    bool visible = true;
    FontSpec font;
    Color fillColor{Color::clNone};
    FrameSpec frame;
};

}  // namespace rpt
