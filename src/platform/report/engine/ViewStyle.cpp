/*
 * Turns the attributes of views and bands into flat styles whose fonts, pens, brushes and images
 * are indexes into a shared resource table. A lookup compares the stamp kept with the style
 * against the current one of the object, its parents and the style list, and refills the whole
 * style when they differ. Filling goes through the interning helpers, where an index of -1 stands
 * for nothing to draw. Dot-matrix memos take the same path with a font and line spacing computed
 * from their pitch.
 */
#include "platform/report/engine/ViewStyle.h"

#include "platform/report/engine/FontMap.h"
#include "platform/report/model/GraphicViews.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SpecialViews.h"
#include "platform/report/model/TableViews.h"

#include <QFontMetricsF>
#include <algorithm>

namespace rpt::engine {

// One number stands for the whole chain, so a change shows only if its new stamp exceeds the
// former maximum. With 3 for the object, 7 for a parent and 5 for the styles the result is 7; the
// object moving to 8 is noticed, moving to 6 would not be. Of the style list only its own stamp is
// read, not those of its children.
quint64 chainStamp(const Component& object, const Component* styles)
{
    quint64 stamp = styles ? styles->changeStamp() : 0;
    for (const Component* c = &object; c; c = c->parentComponent())
        stamp = std::max(stamp, c->changeStamp());
    return stamp;
}

const Component* StyleCache::styleList(const Component& object)
{
    // A flag of its own, because nullptr is a valid answer and would otherwise be looked up again
    // each time. The first object asked decides for the life of the cache, so one cache serves one
    // report.
    if (!m_styleListKnown) {
        m_styleListKnown = true;
        const Report* report = object.report();
        m_styleList = report ? report->listElement("Styles") : nullptr;
    }
    return m_styleList;
}

int StyleCache::font(const FontSpec& spec)
{
    FontKey key;
    key.family = fontmap::familyFor(spec.name);
    // Font.Height is the character height in pixels; 0.75 points each.
    key.pointSize = std::abs(spec.height) * 0.75;
    // The sign of the height is dropped: -13 gives 9.75 points. A height of 0 would give a font
    // without size, so 7.5 points, the size of a 10 pixel height, is used.
    if (key.pointSize <= 0)
        key.pointSize = 7.5;
    key.bold = spec.bold();
    key.italic = spec.italic();
    key.underline = spec.underline();
    key.strikeOut = spec.strikeOut();
    return m_resources.font(key);
}

int StyleCache::pen(Color color, double width, Qt::PenStyle style)
{
    const QColor c = color.toQColor();
    // No pen is interned for a colour that is not valid; callers store the -1 as "draw nothing".
    if (!c.isValid())
        return -1;
    return m_resources.pen(PenKey{c.rgba(), width, style});
}

int StyleCache::brush(Color color)
{
    const QColor c = color.toQColor();
    return c.isValid() ? m_resources.brush(c.rgba()) : -1;
}

namespace {

Gradient gradientOf(GradientStyle style)
{
    switch (style) {
    case GradientStyle::gsVertical:
        return Gradient::Vertical;
    case GradientStyle::gsElliptic:
        return Gradient::Elliptic;
    case GradientStyle::gsRectangle:
        return Gradient::Rectangle;
    case GradientStyle::gsVertCenter:
        return Gradient::VerticalCenter;
    case GradientStyle::gsHorizCenter:
        return Gradient::HorizontalCenter;
    // gsHorizontal ends up here, as does any value without a case above.
    default:
        return Gradient::Horizontal;
    }
}

}  // namespace

int StyleCache::gradient(Color from, Color to, GradientStyle style)
{
    // clNone at either end fades to nothing.
    const auto rgba = [](Color c) {
        const QColor q = c.toQColor();
        // Transparent white rather than -1: unlike brush(), a gradient is interned even when
        // neither end has a colour.
        return q.isValid() ? q.rgba() : qRgba(255, 255, 255, 0);
    };
    return m_resources.brush(BrushKey{rgba(from), rgba(to), gradientOf(style)});
}

namespace {

Qt::PenStyle penStyle(rpt::FrameStyle style)
{
    switch (style) {
    case rpt::FrameStyle::fsDash:
        return Qt::DashLine;
    case rpt::FrameStyle::fsDot:
    // Both dotted styles share one Qt pattern.
    case rpt::FrameStyle::fsAltDot:
        return Qt::DotLine;
    case rpt::FrameStyle::fsDashDot:
        return Qt::DashDotLine;
    case rpt::FrameStyle::fsDashDotDot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// A cast also matches derived classes, so the order counts: the first match wins, and a class
// derived from a kind tested earlier is reported as that kind. Dot-matrix memos count as Memo this
// way.
ViewStyle::Kind kindOf(const View& view)
{
    if (qobject_cast<const MemoView*>(&view))
        return ViewStyle::Kind::Memo;
    if (qobject_cast<const LineView*>(&view))
        return ViewStyle::Kind::Line;
    if (qobject_cast<const ShapeView*>(&view))
        return ViewStyle::Kind::Shape;
    if (qobject_cast<const PictureView*>(&view))
        return ViewStyle::Kind::Picture;
    if (qobject_cast<const GradientView*>(&view))
        return ViewStyle::Kind::Gradient;
    if (qobject_cast<const SubreportView*>(&view))
        return ViewStyle::Kind::Subreport;
    if (qobject_cast<const CheckBoxView*>(&view))
        return ViewStyle::Kind::CheckBox;
    if (qobject_cast<const RichView*>(&view))
        return ViewStyle::Kind::RichText;
    if (qobject_cast<const TableObject*>(&view))
        return ViewStyle::Kind::Table;
    return ViewStyle::Kind::Other;
}

// Case and outer spaces are ignored; an empty or unknown word gives the fallback. One table serves
// both states, so a "cs" word is accepted for the unchecked mark too, and a "us" word for the
// checked one.
ViewStyle::Mark markOf(const QString& word, ViewStyle::Mark fallback)
{
    static const std::pair<const char*, ViewStyle::Mark> words[] = {
        {"csCross", ViewStyle::Mark::Cross},         {"csCheck", ViewStyle::Mark::Check},
        {"csLineCross", ViewStyle::Mark::LineCross}, {"csPlus", ViewStyle::Mark::Plus},
        {"usEmpty", ViewStyle::Mark::None},          {"usCross", ViewStyle::Mark::Cross},
        {"usLineCross", ViewStyle::Mark::LineCross}, {"usMinus", ViewStyle::Mark::Minus}};
    for (const auto& [name, mark] : words)
        if (word.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return mark;
    return fallback;
}

// A memo of a dot-matrix page prints in the printer's fixed pitch: a
// monospace face (Courier New, drawn as Liberation Mono, which has the
// box-drawing characters such forms are drawn with) whose advance is the
// pitch its FontStyle names: 10 characters an inch, 12, 15 or condensed
// (17.1). Bold, italic and underline come from FontStyle as well.
FontSpec dotMatrixFont(const MemoView& memo)
{
    // Flags are found as substrings, so their order and separators in the attribute don't matter.
    // If several pitches are named, the narrowest wins, and 10 per inch holds when none is.
    const QString style = memo.attrText("FontStyle").toLower();
    double perInch = 10;
    if (style.contains(QLatin1String("fsxcondensed")))
        perInch = 17.14;
    else if (style.contains(QLatin1String("fsx15cpi")))
        perInch = 15;
    else if (style.contains(QLatin1String("fsx12cpi")))
        perInch = 12;
    FontSpec spec;
    spec.name = QStringLiteral("Courier New");
    constexpr double advancePerPixelOfSize = 0.6;  // of Liberation Mono
    // At 96 pixels an inch, 10 characters need an advance of 9.6 pixels, and 9.6 / 0.6 is a size
    // of 16. The others round to whole pixels: 12 gives 13, 15 gives 11 and condensed gives 9, so
    // their pitch is only close to nominal.
    spec.height = -int(std::lround(96.0 / perInch / advancePerPixelOfSize));
    spec.color = memo.fontSpec().color;
    spec.style = (style.contains(QLatin1String("fsxbold")) ? fsBold : 0) |
                 (style.contains(QLatin1String("fsxitalic")) ? fsItalic : 0) |
                 (style.contains(QLatin1String("fsxunderline")) ? fsUnderline : 0);
    return spec;
}

// Lines of a dot-matrix memo are six to the inch whatever the pitch, so that
// box-drawing characters on consecutive lines meet as on the printer.
double dotMatrixLineSpacing(const FontSpec& spec)
{
    // The result is what must be added to the font's own ascent plus descent to reach 16 pixels a
    // line. It is negative for a taller font: 18 pixels of ascent and descent give -2. The family
    // comes from the same mapping font() uses, so the metrics belong to the face that is printed.
    QFont font(fontmap::familyFor(spec.name));
    font.setPixelSize(std::abs(spec.height));
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    return 96.0 / 6 - (metrics.ascent() + metrics.descent());
}

bool isDotMatrix(const View& view)
{
    // Goes by the element name, since the class alone does not tell a dot-matrix memo from an
    // ordinary one.
    return view.elementName().startsWith("TfrxDMP");
}

}  // namespace

// Reads s.bounds, so the bounds must be filled in before this is called.
void StyleCache::fillCheckBox(const CheckBoxView& box, ViewStyle& s)
{
    s.checkedMark = markOf(box.checkStyle(), ViewStyle::Mark::Check);
    s.uncheckedMark = markOf(box.uncheckStyle(), ViewStyle::Mark::None);
    s.checkedByDefault = box.checked();
    s.checkExpression = box.expression().trimmed();
    s.dataField = box.dataField();
    // Marks are drawn about an eighth of the box wide; the line cross as thin as a frame.
    const Color color(box.checkColor());
    const double side = std::min(s.bounds.width(), s.bounds.height());
    // The shorter side counts: an 80 by 16 box gets a 2 pixel pen, and a side below 8 pixels still
    // gets 1.
    s.markPen = pen(color, std::clamp(side / 8, 1.0, 100.0));
    s.thinPen = pen(color, 1);
}

FrameStyle StyleCache::frame(const FrameSpec& spec)
{
    FrameStyle f;
    f.sides = spec.sides;
    f.width = spec.width > 0 ? spec.width : 1;
    // Without sides the pen stays -1, although the width is set all the same.
    if (spec.sides)
        f.pen = pen(spec.color, f.width, penStyle(spec.style));
    // Independent of the sides: an object without frame lines can still cast a shadow.
    if (spec.dropShadow) {
        f.shadowBrush = brush(spec.shadowColor);
        f.shadowWidth = spec.shadowWidth;
    }
    return f;
}

void StyleCache::fillView(const View& view, ViewStyle& s)
{
    // The entry may hold an earlier state of the view. Without the reset, highlights would be
    // appended to the old ones and fields that no branch below sets would keep stale values.
    s = ViewStyle();
    s.kind = kindOf(view);
    s.bounds = view.boundsPx();
    s.visible = view.visible();
    s.printable = view.printable();
    s.shiftMode = view.shiftMode();
    s.align = view.align();
    s.fill = brush(view.fillColor());
    // Replaces the solid brush just set. Missing attributes give a horizontal run from white to
    // black.
    if (view.attrText("FillType").compare(QLatin1String("ftGradient"), Qt::CaseInsensitive) == 0)
        s.fill = gradient(view.attrColor("Fill.StartColor", Color(Color::clWhite)),
                          view.attrColor("Fill.EndColor", Color(Color::clBlack)),
                          view.attrEnum("Fill.GradientStyle", GradientStyle::gsHorizontal));
    s.frame = frame(view.frameSpec());
    if (view.elementName() == "TfrxDMPCommand") {
        s.visible = false;  // codes sent to a dot-matrix printer: nothing on paper
        return;
    }
    if (const auto* memo = qobject_cast<const MemoView*>(&view)) {
        // For a dot-matrix memo only the colour of its ordinary font is used; face, size and style
        // are computed from FontStyle.
        const FontSpec spec = isDotMatrix(view) ? dotMatrixFont(*memo) : memo->fontSpec();
        s.font = font(spec);
        s.textPen = pen(spec.color);
        s.fontSizePx = std::abs(spec.height);
        s.hAlign = memo->hAlign();
        s.vAlign = memo->vAlign();
        s.stretch = memo->stretchMode();
        s.wordWrap = memo->wordWrap();
        s.wordBreak = memo->wordBreak();
        s.autoWidth = memo->autoWidth();
        s.clipped = memo->clipped();
        s.hideZeros = memo->hideZeros();
        s.suppressRepeated = memo->suppressRepeated();
        s.underlines = memo->underlines();
        s.rtl = memo->rtlReading();
        s.rotation = memo->rotation();
        s.gapX = memo->gapX();
        s.gapY = memo->gapY();
        s.lineSpacing = memo->lineSpacing();
        if (isDotMatrix(view)) {
            // Characters sit on the printer's grid: no gaps around the text.
            s.gapX = s.gapY = 0;
            s.lineSpacing = dotMatrixLineSpacing(spec);
        }
        s.format = memo->displayFormatSpec();
        s.dataField = memo->dataField();
        for (const HighlightSpec& h : memo->highlights()) {
            // A highlight without a condition could never be decided, so it is left out; the
            // others keep their order.
            if (h.condition.trimmed().isEmpty())
                continue;
            HighlightStyle hs;
            hs.condition = h.condition;
            hs.applyFont = h.applyFont;
            hs.applyFill = h.applyFill;
            hs.applyFrame = h.applyFrame;
            hs.visible = h.visible;
            // Font, fill and frame are interned whatever the apply flags say; a reader of the
            // style must check the flags before using them.
            hs.font = font(h.font);
            hs.textPen = pen(h.font.color);
            hs.fill = brush(h.fillColor);
            hs.frame = frame(h.frame);
            s.highlights.push_back(std::move(hs));
        }
    } else if (const auto* line = qobject_cast<const LineView*>(&view)) {
        const FrameSpec spec = view.frameSpec();
        // Uses the frame's colour, width and dash style, but does not depend on its sides as
        // frame() does: a line with no sides set still gets its pen. A width of 0 or less becomes
        // 1 here too.
        s.linePen = pen(spec.color, spec.width > 0 ? spec.width : 1, penStyle(spec.style));
        s.diagonal = line->diagonal();
    } else if (const auto* shape = qobject_cast<const ShapeView*>(&view)) {
        const FrameSpec spec = view.frameSpec();
        s.linePen = pen(spec.color, spec.width > 0 ? spec.width : 1, penStyle(spec.style));
        s.shape = shape->shape();
        s.curve = shape->curve();
    } else if (const auto* gradientView = qobject_cast<const GradientView*>(&view)) {
        // The view's own colours take precedence over any fill set from its attributes above.
        s.fill = gradient(Color(gradientView->beginColor()), Color(gradientView->endColor()), gradientView->style());
    } else if (const auto* box = qobject_cast<const CheckBoxView*>(&view)) {
        fillCheckBox(*box, s);
    } else if (const auto* rich = qobject_cast<const RichView*>(&view)) {
        s.stretch = rich->stretchMode();
    } else if (const auto* picture = qobject_cast<const PictureView*>(&view)) {
        // Decoded once per distinct picture of the run, looked at again only
        // when the view itself changed (PictureCache.h).
        const PictureCache::Picture shown = m_pictures.of(*picture);
        s.image = shown.image;
        s.imageSize = shown.size;
        s.imageCenter = picture->center();
        s.imageStretched = picture->stretched();
        s.imageKeepAspectRatio = picture->keepAspectRatio();
    }
}

// The reference stays valid while other styles are added, but its contents are rewritten when a
// later call finds the view changed. Callers that need the earlier values must copy them.
const ViewStyle& StyleCache::view(const View& view)
{
    auto it = m_views.find(&view);
    const quint64 stamp = chainStamp(view, styleList(view));
    if (it != m_views.end() && it->second.stamp == stamp)
        return it->second;
    ViewStyle& s = m_views[&view];
    fillView(view, s);
    // Must follow fillView(), which resets the whole style and its stamp with it. Set before, it
    // would be lost and the style refilled at the next call.
    s.stamp = stamp;
    return s;
}

const BandStyle& StyleCache::band(const Band& band)
{
    auto it = m_bands.find(&band);
    const quint64 stamp = chainStamp(band, styleList(band));
    if (it != m_bands.end() && it->second.stamp == stamp)
        return it->second;
    BandStyle& s = m_bands[&band];
    // Clears what an earlier fill left, stamp included, so the stamp is assigned after it.
    s = BandStyle();
    s.stamp = stamp;
    s.height = band.height();
    s.visible = band.visible();
    s.stretched = band.stretched();
    s.allowSplit = band.allowSplit();
    s.startNewPage = band.startNewPage();
    s.printOnFirstPage = band.printOnFirstPage();
    s.printOnLastPage = band.printOnLastPage();
    s.reprintOnNewPage = band.reprintOnNewPage();
    s.keepChild = band.keepChild();
    s.printChildIfInvisible = band.printChildIfInvisible();
    // A band without a Color attribute counts as clNone and gets no background brush.
    s.fill = brush(band.attrColor("Color", Color(Color::clNone)));
    s.frame = frame(band.frameAt("Frame."));
    s.child = band.child();
    return s;
}

}  // namespace rpt::engine
