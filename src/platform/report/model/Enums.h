#pragma once
// Enumerations of report files. The names of the enumerators are the words
// the files use ("haCenter", "smActualHeight"); their order is the order of
// the old engine, so a number written for one of them means the same.

#include <QObject>

namespace rpt {
Q_NAMESPACE

enum class HAlign { haLeft, haRight, haCenter, haBlock };
Q_ENUM_NS(HAlign)

enum class VAlign { vaTop, vaBottom, vaCenter };
Q_ENUM_NS(VAlign)

enum class StretchMode { smDontStretch, smActualHeight, smMaxHeight };
Q_ENUM_NS(StretchMode)

enum class ShiftMode { smDontShift, smAlways, smWhenOverlapped };
Q_ENUM_NS(ShiftMode)

// Alignment of an object inside its band.
enum class Align { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient };
Q_ENUM_NS(Align)

enum class Orientation { poPortrait, poLandscape };
Q_ENUM_NS(Orientation)

enum class FormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };
Q_ENUM_NS(FormatKind)

enum class FrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble, fsAltDot, fsSquare };
Q_ENUM_NS(FrameStyle)

enum class ShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };
Q_ENUM_NS(ShapeKind)

enum class GradientStyle { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter };
Q_ENUM_NS(GradientStyle)

// Frame sides (Frame.Typ) and font styles (Font.Style) are bit masks.
enum FrameSide { ftLeft = 1, ftRight = 2, ftTop = 4, ftBottom = 8 };
Q_ENUM_NS(FrameSide)
enum FontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_ENUM_NS(FontStyleBit)

}  // namespace rpt

namespace rpt {
// Buttons of the preview window (PreviewOptions.Buttons, a bit mask).
enum PreviewButton {
    pbPrint = 0x1,
    pbLoad = 0x2,
    pbSave = 0x4,
    pbExport = 0x8,
    pbZoom = 0x10,
    pbFind = 0x20,
    pbOutline = 0x40,
    pbPageSetup = 0x80,
    pbTools = 0x100,
    pbEdit = 0x200,
    pbNavigator = 0x400,
};
}  // namespace rpt
