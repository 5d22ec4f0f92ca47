#pragma once
// The typed properties of report objects as the engine reads them per row:
// read from the attributes once and kept, and read again only after the
// object (or one of its parents, whose font it may inherit) was changed,
// which a script may do at any moment (Component::changeStamp). Fonts, pens
// and brushes are interned in the prepared report's ResourceTable and kept
// as indexes; pictures are decoded once per distinct picture and interned
// once (PictureCache.h), checked against the run's memory budget.
//
// A style is made on first use and lives as long as the cache. UI thread only.

#include "platform/report/engine/PictureCache.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/GraphicViews.h"
#include "platform/report/model/Views.h"
#include "platform/report/pages/DisplayList.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace rpt {
class CheckBoxView;
}

namespace rpt::engine {

// The largest change stamp of an object and its parents up to the report,
// and of the report's style list (styles give fonts and frames), if any.
quint64 chainStamp(const Component& object, const Component* styles = nullptr);

struct FrameStyle {
    int sides = 0;     // FrameSide mask
    int pen = -1;      // -1: no frame
    double width = 1;  // pixels
    int shadowBrush = -1;
    double shadowWidth = 0;
};

struct HighlightStyle {
    QString condition;
    bool applyFont = true, applyFill = true, applyFrame = false, visible = true;
    int font = -1;
    int textPen = -1;
    int fill = -1;  // brush; -1: none
    FrameStyle frame;
};

struct ViewStyle {
    quint64 stamp = 0;
    enum class Kind : quint8 {
        Memo,
        Line,
        Shape,
        Picture,
        Gradient,
        Subreport,
        CheckBox,
        RichText,
        Table,
        Other
    } kind = Kind::Other;
    QRectF bounds;  // in the band, pixels
    bool visible = true;
    bool printable = true;
    ShiftMode shiftMode = ShiftMode::smAlways;
    Align align = Align::baNone;
    int fill = -1;  // brush (a gradient's too)
    FrameStyle frame;

    // Memos
    int font = -1;
    int textPen = -1;
    double fontSizePx = 13;
    HAlign hAlign = HAlign::haLeft;
    VAlign vAlign = VAlign::vaTop;
    StretchMode stretch = StretchMode::smDontStretch;  // rich text too
    bool wordWrap = true, wordBreak = false, autoWidth = false, clipped = true;
    bool hideZeros = false, suppressRepeated = false, underlines = false, rtl = false;
    int rotation = 0;
    double gapX = 2, gapY = 1, lineSpacing = 2;
    DisplayFormat format;
    std::vector<HighlightStyle> highlights;
    QString dataField;  // DataSet/DataField binding of the memo ("" when none)

    // Lines and shapes
    int linePen = -1;
    bool diagonal = false;
    ShapeKind shape = ShapeKind::skRectangle;
    int curve = 0;

    // Check boxes: the mark of either state (drawn with markPen, or
    // thinPen for the thin line cross), the state when neither Expression
    // nor DataField says.
    enum class Mark : quint8 { None, Cross, Check, LineCross, Plus, Minus };
    Mark checkedMark = Mark::Check, uncheckedMark = Mark::None;
    int markPen = -1, thinPen = -1;
    bool checkedByDefault = true;
    QString checkExpression;

    // Pictures: the image (-1: none or unreadable) and how it fills the box.
    int image = -1;
    QSizeF imageSize;  // pixels
    bool imageCenter = false, imageStretched = true, imageKeepAspectRatio = true;
};

struct BandStyle {
    quint64 stamp = 0;
    double height = 0;
    bool visible = true;
    bool stretched = false;
    bool allowSplit = false;
    bool startNewPage = false;
    bool printOnFirstPage = true, printOnLastPage = true, reprintOnNewPage = false;
    bool keepChild = false, printChildIfInvisible = false;
    int fill = -1;
    FrameStyle frame;
    QString child;  // name of the child band
};

class StyleCache {
public:
    // pictures: the run's memory budget and warnings for decoding pictures.
    explicit StyleCache(ResourceTable& resources, PictureLimits pictures = {})
        : m_resources(resources), m_pictures(resources, std::move(pictures))
    {
    }

    const ViewStyle& view(const View& view);
    const BandStyle& band(const Band& band);

    // Interning helpers.
    int font(const FontSpec& spec);
    int pen(Color color, double width = 1, Qt::PenStyle style = Qt::SolidLine);
    int brush(Color color);  // -1 for clNone
    int gradient(Color from, Color to, GradientStyle style);
    FrameStyle frame(const FrameSpec& spec);
    ResourceTable& resources() { return m_resources; }

private:
    void fillView(const View& view, ViewStyle& style);
    void fillCheckBox(const CheckBoxView& box, ViewStyle& style);
    // The report's Styles element (found once; nullptr when the report has none).
    const Component* styleList(const Component& object);

    ResourceTable& m_resources;
    PictureCache m_pictures;
    // Node-based, so a style stays where it is while others are added.
    std::unordered_map<const View*, ViewStyle> m_views;
    std::unordered_map<const Band*, BandStyle> m_bands;
    const Component* m_styleList = nullptr;
    bool m_styleListKnown = false;
};

}  // namespace rpt::engine
