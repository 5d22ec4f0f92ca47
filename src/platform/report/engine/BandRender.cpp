/*
 * Turns a band, or the objects of a page outside its bands, into display items and their texts.
 * Objects are gathered and evaluated, then stretched, shifted and aligned, and items are made from
 * the resulting boxes; the steps pass their work on through m_placed. Compiled expressions are
 * kept per object and renewed by change stamps, so a further row costs evaluation and not
 * compiling. A measuring pass takes the same path but makes items just for content that can be cut
 * between pages. afterPrint then needs the same output, because it goes through the views listed
 * there.
 */
#include "platform/report/engine/BandRender.h"

#include "platform/report/engine/ObjectAlign.h"

#include "platform/report/data/Dataset.h"
#include "platform/report/engine/GraphicItems.h"
#include "platform/report/expr/MemoText.h"
#include "platform/report/model/Pages.h"
#include "platform/report/model/SpecialViews.h"
#include "platform/report/model/TableViews.h"
#include "platform/script/Errors.h"

#include <QLocale>
#include <algorithm>
#include <limits>

namespace rpt::engine {

namespace {

// Objects between two asks of the cancellation check in a band's loops.
constexpr size_t kCheckEvery = 1024;

// The height to lay a rich text out to when all of it counts.
constexpr double kWhole = std::numeric_limits<double>::infinity();

// Whether the value of a check box's expression or field checks it: true,
// a number other than 0, or a word for yes.
bool checksTheBox(const ps::Value& value)
{
    // Tested before any conversion, so a null field leaves the box unchecked instead of asking the
    // value for a Boolean.
    if (value.isNull() || value.isEmpty())
        return false;
    if (!value.isString())
        return value.toBool();
    const QString text = value.toString().trimmed();
    bool isNumber = false;
    // The C locale makes the result independent of the system's settings: the text 0.0 leaves the
    // box unchecked, -1 checks it.
    const double number = QLocale::c().toDouble(text, &isNumber);
    if (isNumber)
        return number != 0;
    // The whole trimmed text must match: X and Ja check the box, while "yes please" does not.
    for (const char* yes : {"true", "yes", "ja", "wahr", "t", "y", "j", "x"})
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

void BandOutput::clear()
{
    items.clear();
    texts.clear();
    height = 0;
    width = 0;
    visible = true;
    subreports.clear();
    printed.clear();
}

void BandOutput::addText(DisplayItem item, QStringView text)
{
    // The texts of a band share one string, and an item finds its own by offset and length. The
    // offset is therefore taken before the append: with 10 characters present, a text of 4 gets
    // offset 10 and length 4.
    item.textOffset = std::uint32_t(texts.size());
    item.textLength = std::uint32_t(text.size());
    texts.append(text);
    items.push_back(item);
}

void BandRender::prepare(MemoView& memo, Band* band)
{
    MemoState& state = memoState(memo, band);
    const ViewStyle& style = m_context.styles->view(memo);
    if (state.highlightStamp != style.stamp || state.highlights.size() != style.highlights.size()) {
        state.highlights.clear();
        // The compiled conditions keep the order of the style's highlights, because
        // applyHighlights pairs the two lists by index.
        for (const HighlightStyle& h : style.highlights)
            state.highlights.push_back(
                m_context.expressions->compile(h.condition, &memo, QStringLiteral("Highlight.Condition"), band));
        state.highlightStamp = style.stamp;
    }
}

void BandRender::newPage()
{
    // Forgetting the last text lets a memo that suppresses repeats show its value again at the top
    // of the new page. The compiled parts stay.
    for (auto& [memo, state] : m_memos)
        state.hasLast = false;
}

BandRender::MemoState& BandRender::memoState(MemoView& memo, Band* band)
{
    MemoState& state = m_memos[&memo];
    // The usual way out from row to row: an unchanged memo is not even asked for its text.
    if (state.stamp == memo.changeStamp())
        return state;
    state.stamp = memo.changeStamp();
    QString source = memo.text();
    // The first text seen here is the one that afterPrintObjects restores later. prepare also
    // comes through here, so calling it before the memo's first event records the text as the
    // author wrote it.
    if (!state.designKnown) {
        state.designText = source;
        state.designKnown = true;
    }
    // The stamp also moves for changes that have nothing to do with the text. With the same text,
    // the parts already compiled are kept.
    if (source == state.source && !state.parts.empty())
        return state;
    state.source = source;
    state.parts.clear();
    const QString attribute = QString::fromLatin1(memo.textAttribute());
    if (source.isEmpty() && !memo.dataField().isEmpty()) {
        // A memo bound to a field through DataSet and DataField.
        if (const Dataset* set = m_context.datasetOf(memo))
            state.parts.push_back({QString(), std::make_shared<FieldExpr>(set, memo.dataField())});
        // When no dataset is offered the list of parts stays empty, and memoText makes an empty
        // text of it.
        return state;
    }
    if (!memo.allowExpressions()) {
        state.parts.push_back({source, nullptr});
        return state;
    }
    const auto [open, close] = memo.expressionBrackets();
    // With the brackets [ and ], the text "Sum: [Total] EUR" becomes a literal, a compiled
    // expression and a second literal, which memoText joins again in this order.
    for (const expr::TextRun& run : expr::splitMemoText(source, open, close)) {
        if (run.slot)
            state.parts.push_back({QString(), m_context.expressions->compile(run.text, &memo, attribute, band)});
        else
            state.parts.push_back({run.text, nullptr});
    }
    return state;
}

QString BandRender::memoText(MemoView& memo, MemoState& state, const ViewStyle& style)
{
    const CompiledFormat& format = m_context.formats->get(style.format);
    QString text;
    bool unconvertible = false;
    // A memo of one part takes that text as it is; joining is left to memos that mix literals and
    // expressions.
    if (state.parts.size() == 1) {
        const auto& [literal, expression] = state.parts.front();
        text = expression ? valueText(expression->eval(), format, style.hideZeros, &unconvertible) : literal;
    } else {
        for (const auto& [literal, expression] : state.parts)
            text += expression ? valueText(expression->eval(), format, style.hideZeros, &unconvertible) : literal;
    }
    // The flag is shared by the parts, so a memo with several such values gives one warning per
    // evaluation, not one per value.
    if (unconvertible && m_context.warn)
        m_context.warn(
            QStringLiteral("%1: a value without a text (an object or an array) prints as nothing").arg(memo.name()));
    // Measuring and drawing a text of hundreds of millions of characters
    // would take gigabytes; no page shows more than a fraction of the limit.
    const int limit = m_context.maxMemoText;
    // A limit of 0 or less means no limit. With a limit of 5, abcdefg becomes abcde before
    // anything is measured.
    if (limit > 0 && text.size() > limit) {
        if (m_context.warn)
            m_context.warn(
                QStringLiteral("%1: a text longer than %2 characters is cut there").arg(memo.name()).arg(limit));
        text.truncate(limit);
    }
    return text;
}

void BandRender::applyHighlights(MemoView& memo, MemoState& state, const ViewStyle& style, Band* band, Placed& p)
{
    if (style.highlights.empty())
        return;
    // An event of this very print may have changed the style after prepare ran. Without this test
    // the loop below could pair a highlight with an outdated condition or read past the end of the
    // list.
    if (state.highlightStamp != style.stamp || state.highlights.size() != style.highlights.size())
        prepare(memo, band);
    // The loop does not stop at the first condition that holds. Highlights add up, and where two
    // set the same property the later one wins: a font from the first and a fill from the second
    // both apply.
    for (size_t i = 0; i < style.highlights.size(); ++i) {
        bool on = false;
        try {
            // Only script run-time errors are taken for false; other exceptions, among them those
            // that end a run, pass through.
            on = state.highlights[i]->eval().toBool();
        } catch (const ps::RuntimeError&) {
            on = false;  // a condition that gives no Boolean does not apply
        }
        if (!on)
            continue;
        const HighlightStyle& h = style.highlights[i];
        if (h.applyFont) {
            p.font = h.font;
            p.textPen = h.textPen;
        }
        if (h.applyFill && h.fill >= 0)
            p.fill = h.fill;
        if (h.applyFrame)
            p.frame = h.frame;
        // A highlight can hide the memo but not bring it back: once one has set this to false, a
        // later visible one changes nothing.
        if (!h.visible)
            p.visible = false;
    }
}

double BandRender::neededHeight(const Placed& p)
{
    const ViewStyle& s = *p.style;
    const FontMetrics& fm = m_context.text->font(p.font);
    // The text has to wrap at the width that emitMemo uses, or the number of lines measured here
    // would differ from the number drawn.
    const double width = p.box.width() - 2 * s.gapX;
    const LaidOutText& laid = m_context.text->layout(p.font, p.text, width, s.wordWrap, s.wordBreak);
    const int lines = p.text.isEmpty() ? 0 : int(laid.lines.size());
    // Line spacing counts after the last line too: 3 lines of height 12 with spacing 2 and a gap
    // of 1 need 3 * 14 + 2 = 44. An empty text needs just the two gaps.
    return lines * (fm.height + s.lineSpacing) + 2 * s.gapY;
}

// The events of a band and its objects may print another band
// (Engine.ShowBand), which comes through here while this one is half made:
// the objects gathered so far wait aside until it is done. The outermost
// band keeps the vectors' room from row to row.
class BandRender::NestedScope {
public:
    explicit NestedScope(BandRender& render) : m_render(render), m_nested(render.m_rendering > 0)
    {
        // Swapping gives the inner band empty vectors without copying or moving an object of the
        // outer one.
        if (m_nested) {
            m_placed.swap(render.m_placed);
            m_shift.swap(render.m_shiftObjects);
        }
        ++render.m_rendering;
    }
    // Runs when an exception leaves the band as well, such as one from the cancellation check, so
    // the depth and the outer band's objects are restored in that case too.
    ~NestedScope()
    {
        --m_render.m_rendering;
        if (m_nested) {
            m_render.m_placed.swap(m_placed);
            m_render.m_shiftObjects.swap(m_shift);
        }
    }
    NestedScope(const NestedScope&) = delete;
    NestedScope& operator=(const NestedScope&) = delete;

private:
    BandRender& m_render;
    const bool m_nested;
    std::vector<Placed> m_placed;
    std::vector<ShiftObject> m_shift;
};

void BandRender::render(Band& band, double width, bool measuring, BandOutput& out)
{
    renderBand(band, nullptr, width, measuring, out);
}

void BandRender::renderPart(Band& band, const Part& part, bool measuring, BandOutput& out)
{
    renderBand(band, &part, band.width(), measuring, out);
}

void BandRender::renderBand(Band& band, const Part* part, double width, bool measuring, BandOutput& out)
{
    const NestedScope scope(*this);
    out.clear();
    // Fired before the style is asked for, so that what the handler changes on the band can take
    // effect in this print.
    m_context.fire(band, "OnBeforePrint");
    BandStyle partStyle;
    const BandStyle* style = &m_context.styles->band(band);
    if (part) {
        // The part's height and stretching go into a local copy, because the kept style goes on
        // describing the whole band.
        partStyle = *style;
        partStyle.height = part->height;
        partStyle.stretched = part->stretched;
        style = &partStyle;
    }
    const BandStyle& bandStyle = *style;
    out.width = width;
    // An invisible band ends here with height 0 and no items. Its objects are not gathered, so
    // their events do not fire, and neither does OnAfterCalcHeight.
    if (!bandStyle.visible) {
        out.visible = false;
        return;
    }
    // The order of these steps is fixed: shifting needs the growth that stretch finds, the final
    // height needs the shifted boxes, and alignment needs the final height.
    gather(band, &band, measuring, bandStyle.stretched, part);
    stretch(bandStyle);
    shiftBelowStretched();
    out.height = finalHeight(bandStyle, part ? part->top : 0);
    alignObjects(QSizeF(width, out.height));
    m_context.fire(band, "OnAfterCalcHeight");
    makeItems(bandStyle, width, measuring, out);
}

void BandRender::checkEvery(size_t done) const
{
    // done counts from 0, so with an interval of 1024 the check runs at 1023, 2047 and so on. A
    // loop over fewer objects does not ask at all.
    if (m_context.checkCancelled && done % kCheckEvery == kCheckEvery - 1)
        m_context.checkCancelled();
}

void BandRender::renderPageObjects(ReportPage& page, QSizeF area, BandOutput& out)
{
    const NestedScope scope(*this);
    out.clear();
    out.width = area.width();
    out.height = area.height();
    gather(page, nullptr, false, false, nullptr);
    for (const Placed& p : m_placed)
        if (p.style->kind == ViewStyle::Kind::Subreport && m_context.warn && m_warnedNotDrawn.insert(p.view).second)
            m_context.warn(
                QStringLiteral("%1: a sub-report outside a band prints nothing; put it in a band").arg(p.view->name()));
    // Taken out before the items are made, so such a sub-report is neither listed for printing nor
    // among the views that get OnAfterPrint.
    std::erase_if(m_placed, [](const Placed& p) { return p.style->kind == ViewStyle::Kind::Subreport; });
    const BandStyle unstretched;
    stretch(unstretched);  // AutoWidth only: a page does not stretch
    alignObjects(area);
    makeItems(unstretched, area.width(), false, out);
}

// The visible objects of a band (or of a page outside its bands; of a part
// of a band: those whose top lies within it, moved up by its top) with their
// events fired and their texts evaluated.
void BandRender::gather(Component& owner, Band* band, bool measuring, bool stretched, const Part* part)
{
    m_placed.clear();
    size_t done = 0;
    // The objects' events may make objects in the band or free them
    // (ScriptObjects.h): the band prints what it held when its objects'
    // events began (a copy of Qt's shared list costs nothing until the band
    // changes), but no object freed meanwhile.
    const QObjectList children = owner.children();
    for (QObject* child : children) {
        auto* view = qobject_cast<View*>(child);
        if (!view) {
            // An object of a class nobody knows (a chart, a cross-tab).
            if (auto* unknown = qobject_cast<Component*>(child); unknown && unknown->isGeneric() && !measuring)
                warnNotDrawn(*unknown);
            continue;
        }
        checkEvery(done++);
        // The top alone decides: an object that begins in this part belongs to it whole, even if
        // it reaches below the part's end. One outside the part gets no event here.
        if (part && !part->holds(view->top()))
            continue;
        m_context.fire(*view, "OnBeforePrint");
        // The handler may have moved the view to another parent, in which case it no longer prints
        // with this owner.
        if (view->parent() != &owner)
            continue;
        // Asked for after the event, so that a visibility, font or position set by the handler can
        // count.
        const ViewStyle& style = m_context.styles->view(*view);
        if (!style.visible)
            continue;
        // Font, pen, fill and frame are copied out of the style because highlights may replace
        // them for this one print.
        Placed p{view, &style, style.bounds, 0, {}, style.font, style.textPen, style.fill, style.frame, true, {}};
        if (part)
            p.box.translate(0, -part->top);
        if (style.kind == ViewStyle::Kind::Memo) {
            evaluateMemo(static_cast<MemoView&>(*view), band, measuring, p);
            // A memo hidden by a highlight is dropped here, before the layout steps, so it takes
            // no room and does not hold up the band's height.
            if (!p.visible)
                continue;
        } else if (style.kind == ViewStyle::Kind::CheckBox && !measuring) {
            // A check mark does not change the size of its box, so measuring skips the evaluation.
            p.checked = isChecked(*view, band);
        } else if (style.kind == ViewStyle::Kind::Table) {
            gatherTable(static_cast<TableObject&>(*view), band, stretched, measuring, p);
        }
        m_placed.push_back(std::move(p));
    }
}

void BandRender::evaluateMemo(MemoView& memo, Band* band, bool measuring, Placed& p)
{
    const ViewStyle& style = *p.style;
    MemoState& state = memoState(memo, band);
    // While measuring, a text matters if it can change the memo's size or visibility. For other
    // memos both the evaluation and OnAfterData are skipped.
    const bool needed =
        !measuring || style.stretch != StretchMode::smDontStretch || style.autoWidth || !style.highlights.empty();
    if (!needed)
        return;
    p.text = memoText(memo, state, style);
    // The comparison is with the last text shown, not with every earlier one: the rows A, A, B, A
    // print A, nothing, B, A.
    if (style.suppressRepeated) {
        if (state.hasLast && state.lastText == p.text)
            p.text.clear();
        else
            state.lastText = p.text, state.hasLast = true;
    }
    m_context.fire(memo, "OnAfterData");
    // Comes after OnAfterData, so the conditions see what that handler has done.
    applyHighlights(memo, state, style, band, p);
}

bool BandRender::isChecked(View& box, Band* band)
{
    const ViewStyle& style = m_context.styles->view(box);
    CheckState& state = m_checks[&box];
    if (state.stamp != style.stamp) {
        state.stamp = style.stamp;
        state.value = nullptr;
        // An expression goes before a data field. The state set in the design is used when neither
        // yields something to evaluate, which includes a field whose dataset is not offered.
        if (!style.checkExpression.isEmpty()) {
            state.value =
                m_context.expressions->compile(style.checkExpression, &box, QStringLiteral("Expression"), band);
        } else if (!style.dataField.isEmpty()) {
            if (const Dataset* set = m_context.datasetOf(box))
                state.value = std::make_shared<FieldExpr>(set, style.dataField);
        }
    }
    if (!state.value)
        return style.checkedByDefault;
    try {
        return checksTheBox(state.value->eval());
    } catch (const ps::RuntimeError&) {
        return false;  // as a condition that gives no Boolean
    }
}

// Where a rich text's lines go: the view's box less its gaps.
QRectF BandRender::richTextArea(const Placed& p) const
{
    // The cast relies on the callers, which come here for views of kind RichText. With the default
    // gaps a box of 100 by 20 leaves an area of 96 by 18.
    const auto* rich = static_cast<const RichView*>(p.view);
    const double gapX = rich->attrNumber("GapX", 2);
    const double gapY = rich->attrNumber("GapY", 1);
    return p.box.adjusted(gapX, gapY, -gapX, -gapY);
}

// Memos as wide as their text (AutoWidth) and as high as their lines
// (smActualHeight); rich text as high as its document.
void BandRender::stretch(const BandStyle& bandStyle)
{
    size_t done = 0;
    for (Placed& p : m_placed) {
        checkEvery(done++);
        const ViewStyle& s = *p.style;
        const bool stretches = s.stretch == StretchMode::smActualHeight && bandStyle.stretched;
        if (s.kind == ViewStyle::Kind::RichText && stretches) {
            const QRectF area = richTextArea(p);
            // The difference between box and area height puts the two gaps back: a document 50
            // high with a gap of 1 needs 52, and a box drawn 20 high then grows by 32.
            const double need = m_rich.layout(static_cast<const RichView&>(*p.view), area.width(), kWhole).height +
                                p.box.height() - area.height();
            p.grow = need - p.box.height();
            p.box.setHeight(need);
        }
        if (s.kind != ViewStyle::Kind::Memo)
            continue;
        // Kept for emitMemo, which does not clip the lines of a memo that was free to grow.
        p.mayGrow = s.autoWidth || (s.stretch != StretchMode::smDontStretch && bandStyle.stretched);
        // The width is settled before the height, because neededHeight wraps the text at the width
        // of the box.
        if (s.autoWidth) {
            double widest = 0;
            // Laid out without wrapping, so the text's own line breaks alone decide which line is
            // the widest.
            for (const TextLine& line : m_context.text->layout(p.font, p.text, 1e9, false, false).lines)
                widest = std::max<double>(widest, line.width);
            p.box.setWidth(widest + 2 * s.gapX);
        }
        // Objects stretch only in a band that may stretch (Stretched);
        // elsewhere a memo keeps the height its author drew.
        if (stretches) {
            const double need = neededHeight(p);
            // Growth is negative when the text needs less than was drawn: a memo drawn 20 high
            // that needs 14 shrinks by 6.
            p.grow = need - p.box.height();
            p.box.setHeight(need);
        }
    }
}

void BandRender::shiftBelowStretched()
{
    m_shiftObjects.clear();
    m_shiftObjects.reserve(m_placed.size());
    // Objects that did not grow are listed too, since the shifts are matched to m_placed by index.
    // The bounds passed are those of the design, beside the height reached now.
    for (const Placed& p : m_placed)
        m_shiftObjects.push_back(ShiftObject{p.style->bounds, p.grow, p.box.height(), p.style->shiftMode});
    const std::vector<double> shifts = shiftsBelow(m_shiftObjects, m_context.checkCancelled);
    for (size_t i = 0; i < m_placed.size(); ++i)
        if (shifts[i] != 0)
            m_placed[i].box.translate(0, shifts[i]);
}

// A stretched band grows by what its lowest object grew; memos of
// smMaxHeight then reach down to its bottom.
double BandRender::finalHeight(const BandStyle& bandStyle, double partTop)
{
    double height = bandStyle.height;
    // Without stretching the design height stands, and memos of smMaxHeight keep their height as
    // well.
    if (!bandStyle.stretched || m_placed.empty())
        return height;
    double designBottom = 0;
    double bottom = 0;
    for (const Placed& p : m_placed) {
        // The boxes of a part were moved up by its top in gather, but the style's bounds were not;
        // taking partTop off makes the two comparable.
        designBottom = std::max(designBottom, p.style->bounds.bottom() - partTop);
        bottom = std::max(bottom, p.box.bottom());
    }
    // The space below the lowest object is kept: a band 30 high whose lowest bottom goes from 25
    // to 45 becomes 50 high. It may shrink likewise, but not below 0.
    height = std::max(0.0, bandStyle.height + bottom - designBottom);
    // Done once the height is known, and through max, so that a memo already reaching further down
    // is not cut.
    for (Placed& p : m_placed)
        if (p.style->kind == ViewStyle::Kind::Memo && p.style->stretch == StretchMode::smMaxHeight)
            p.box.setHeight(std::max(p.box.height(), height - p.box.top()));
    return height;
}

void BandRender::alignObjects(QSizeF band)
{
    std::vector<AlignedObject> aligned;
    for (Placed& p : m_placed)
        if (p.style->align != Align::baNone)
            aligned.push_back({p.style->align, &p.box});
    if (!aligned.empty())
        alignInBand(aligned, band);
}

void BandRender::makeItems(const BandStyle& bandStyle, double width, bool measuring, BandOutput& out)
{
    // Filled in a measuring pass too, and also for objects that yield no item, since
    // afterPrintObjects works from this list.
    for (const Placed& p : m_placed) {
        out.printed.push_back(p.view);
        if (p.table)
            addPrintedCells(p, out);
    }
    // The top is read after shifting and alignment, so a sub-report moves down with the text that
    // grew above it.
    for (const Placed& p : m_placed)
        if (p.style->kind == ViewStyle::Kind::Subreport)
            out.subreports.push_back({static_cast<const SubreportView*>(p.view), p.box.top()});
    size_t done = 0;
    if (measuring) {
        // Only the lines of stretching memos and rich texts (and tables): a
        // band split across pages is cut between them.
        for (const Placed& p : m_placed) {
            checkEvery(done++);
            const bool stretching = p.style->stretch != StretchMode::smDontStretch;
            if (p.style->kind == ViewStyle::Kind::Memo && stretching)
                emitMemo(p, out);
            else if (p.style->kind == ViewStyle::Kind::RichText && stretching)
                emitRichText(p, out);
            else if (p.style->kind == ViewStyle::Kind::Table)
                emitTable(p, out);
        }
        // Leaves before the band's own frame and fill, which play no part in finding where to cut.
        return;
    }
    // The band's background is added before its objects so that they lie on top of it. An index
    // below 0 stands for no brush or no pen.
    if (bandStyle.fill >= 0 || bandStyle.frame.pen >= 0)
        emitFrame(QRectF(0, 0, width, out.height), bandStyle.frame, bandStyle.fill, out);
    for (const Placed& p : m_placed) {
        checkEvery(done++);
        emitView(p, out);
    }
}

void BandRender::afterPrint(Band& band, const BandOutput& output)
{
    // The objects come before their band here, the reverse of OnBeforePrint, where the band is
    // first.
    afterPrintObjects(output);
    m_context.fire(band, "OnAfterPrint");
}

void BandRender::afterPrintObjects(const BandOutput& output)
{
    for (View* view : output.printed) {
        m_context.fire(*view, "OnAfterPrint");
        auto* memo = qobject_cast<MemoView*>(view);
        if (!memo)
            continue;
        // A text set by a script lasts for one print.
        auto it = m_memos.find(memo);
        // Compares the text last compiled with the design text, so a memo that no script changed
        // is left alone and keeps its parts.
        if (it != m_memos.end() && it->second.designKnown && it->second.source != it->second.designText)
            memo->setText(it->second.designText);
    }
}

void BandRender::emitFrame(const QRectF& box, const FrameStyle& frame, int fill, BandOutput& out)
{
    DisplayItem item;
    // The shadow is added first, so that the box covers all but its edge: with width 4, a box at
    // 10, 10 casts one of the same size at 14, 14.
    if (frame.shadowBrush >= 0 && frame.shadowWidth > 0) {
        item.kind = ItemKind::Rect;
        item.brush = frame.shadowBrush;
        item.x = float(box.left() + frame.shadowWidth);
        item.y = float(box.top() + frame.shadowWidth);
        item.w = float(box.width());
        item.h = float(box.height());
        out.items.push_back(item);
        // Starts from a fresh item, so that nothing set for the shadow carries over to the box.
        item = DisplayItem();
    }
    // With all four sides present, frame and fill go out as one rectangle; otherwise the sides
    // follow as separate lines.
    const bool closed = frame.pen >= 0 && (frame.sides & 15) == 15;
    if (fill >= 0 || closed) {
        item.kind = ItemKind::Rect;
        item.brush = fill;
        // With some sides missing the rectangle gets no pen, or it would draw an outline on those
        // sides too.
        item.pen = closed ? frame.pen : -1;
        item.x = float(box.left());
        item.y = float(box.top());
        item.w = float(box.width());
        item.h = float(box.height());
        out.items.push_back(item);
    }
    if (frame.pen < 0 || closed)
        return;
    const auto line = [&](double x1, double y1, double x2, double y2) {
        DisplayItem l;
        l.kind = ItemKind::Line;
        l.pen = frame.pen;
        l.x = float(x1);
        l.y = float(y1);
        // A line item holds its extent and not its end point: from 10 to 50 gives x 10 and w 40.
        l.w = float(x2 - x1);
        l.h = float(y2 - y1);
        out.items.push_back(l);
    };
    if (frame.sides & ftLeft)
        line(box.left(), box.top(), box.left(), box.bottom());
    if (frame.sides & ftRight)
        line(box.right(), box.top(), box.right(), box.bottom());
    if (frame.sides & ftTop)
        line(box.left(), box.top(), box.right(), box.top());
    if (frame.sides & ftBottom)
        line(box.left(), box.bottom(), box.right(), box.bottom());
}

// Objects the engine does not draw print their frame and fill; each is
// named once in a warning with its class.
void BandRender::warnIfNotDrawn(const Placed& p)
{
    if (p.style->kind == ViewStyle::Kind::Other)
        warnNotDrawn(*p.view);
}

void BandRender::warnNotDrawn(const Component& object)
{
    // Inserting doubles as the test for a repeat. The handler is tested first, so an object is not
    // marked as named while nobody could hear of it.
    if (!m_context.warn || !m_warnedNotDrawn.insert(&object).second)
        return;
    const QString what = qobject_cast<const View*>(&object) ? QStringLiteral("not drawn; only its frame and fill print")
                                                            : QStringLiteral("not drawn");
    m_context.warn(QStringLiteral("%1 (%2): %3").arg(object.name(), QString::fromLatin1(object.elementName()), what));
}

void BandRender::emitView(const Placed& p, BandOutput& out)
{
    const ViewStyle& s = *p.style;
    warnIfNotDrawn(p);
    switch (s.kind) {
    case ViewStyle::Kind::Memo:
        emitMemo(p, out);
        break;
    case ViewStyle::Kind::Line: {
        DisplayItem l;
        l.kind = ItemKind::Line;
        l.pen = s.linePen;
        l.x = float(p.box.left());
        l.y = float(p.box.top());
        l.w = float(p.box.width());
        l.h = float(p.box.height());
        if (l.pen >= 0)
            out.items.push_back(l);
        break;
    }
    case ViewStyle::Kind::Shape:
        appendShape(s.shape, s.curve, p.box, s.linePen, p.fill, out.items);
        break;
    case ViewStyle::Kind::CheckBox:
        emitFrame(p.box, p.frame, p.fill, out);
        // Added after the frame, so that the mark lies above the fill.
        appendCheckMark(p.checked ? s.checkedMark : s.uncheckedMark, p.box, s.markPen, s.thinPen, out.items);
        break;
    case ViewStyle::Kind::RichText:
        emitFrame(p.box, p.frame, p.fill, out);
        emitRichText(p, out);
        break;
    case ViewStyle::Kind::Gradient:  // its fill is the gradient
    case ViewStyle::Kind::Other:
        emitFrame(p.box, p.frame, p.fill, out);
        break;
    case ViewStyle::Kind::Picture:
        emitFrame(p.box, p.frame, p.fill, out);
        emitPicture(p, out);
        break;
    case ViewStyle::Kind::Subreport:
        emitFrame(p.box, p.frame, p.fill, out);
        break;
    case ViewStyle::Kind::Table:
        emitTable(p, out);
        break;
    }
}

// The image in its box: stretched to the box (keeping its proportions when
// asked), or at its own size; at the top left unless centred.
void BandRender::emitPicture(const Placed& p, BandOutput& out)
{
    const ViewStyle& s = *p.style;
    if (s.image < 0 || s.imageSize.isEmpty() || p.box.isEmpty())
        return;
    QSizeF size = s.imageSize;
    // With proportions kept, an image of 200 by 100 in a box of 100 by 100 becomes 100 by 50, and
    // centring then puts it 25 below the top.
    if (s.imageStretched)
        size = s.imageKeepAspectRatio ? s.imageSize.scaled(p.box.size(), Qt::KeepAspectRatio) : p.box.size();
    QRectF target(p.box.topLeft(), size);
    if (s.imageCenter)
        target.moveCenter(p.box.center());
    target = target.intersected(p.box);
    DisplayItem item;
    item.kind = ItemKind::Image;
    item.image = s.image;
    item.x = float(target.x());
    item.y = float(target.y());
    item.w = float(target.width());
    item.h = float(target.height());
    out.items.push_back(item);
}

void BandRender::emitMemo(const Placed& p, BandOutput& out)
{
    const ViewStyle& s = *p.style;
    emitFrame(p.box, p.frame, p.fill, out);
    // Frame and fill are already out by now, so a memo without text still shows its box.
    if (p.text.isEmpty() || p.font < 0 || p.textPen < 0)
        return;
    const FontMetrics& fm = m_context.text->font(p.font);
    const QRectF inner = p.box.adjusted(s.gapX, s.gapY, -s.gapX, -s.gapY);
    const bool rotated = s.rotation % 360 != 0;
    // In a turned memo the lines run along the height of the box, so that is the length they wrap
    // at.
    const double lineWidth = rotated ? inner.height() : inner.width();
    const LaidOutText& laid = m_context.text->layout(p.font, p.text, lineWidth, s.wordWrap, s.wordBreak);
    const double lineHeight = fm.height + s.lineSpacing;
    // The last line has no spacing after it: 3 lines of height 12 with spacing 2 make 40, not 42.
    const double total = laid.lines.size() * lineHeight - s.lineSpacing;
    double y = inner.top();
    // With 100 of room and a text of 40, the first line starts 60 down for the bottom and 30 down
    // for the centre. A text higher than the room starts above it. Turned memos keep to the start.
    if (!rotated) {
        if (s.vAlign == VAlign::vaBottom)
            y = inner.bottom() - total;
        else if (s.vAlign == VAlign::vaCenter)
            y = inner.top() + (inner.height() - total) / 2;
    }
    for (const TextLine& line : laid.lines) {
        // An empty line makes no item but still takes its height, so blank lines keep their place.
        if (line.length == 0) {
            y += lineHeight;
            continue;
        }
        // A line is left out when it does not fit: when its baseline lies
        // below the memo (its descenders may reach into the frame's gap).
        if (s.clipped && !rotated && y + fm.ascent > p.box.bottom() + 0.5 && y > inner.top())
            break;
        DisplayItem item;
        item.kind = ItemKind::Text;
        item.font = p.font;
        item.pen = p.textPen;
        item.h = float(fm.height);
        item.baseline = float(fm.ascent);
        double x = inner.left();
        double w = line.width;
        if (s.hAlign == HAlign::haRight)
            x = inner.left() + lineWidth - line.width;
        else if (s.hAlign == HAlign::haCenter)
            x = inner.left() + (lineWidth - line.width) / 2;
        else if (s.hAlign == HAlign::haBlock && !line.paragraphEnd) {
            w = lineWidth;
            item.flags |= tfJustify;
        }
        if (line.width > lineWidth + 0.5 && s.clipped && !p.mayGrow) {
            // Along the line the memo reaches from its left side (its bottom
            // when turned) to the other; the line starts at x.
            item.flags |= tfClip;
            // The clip range is measured from the start of the line. A right-aligned line of 150
            // in a width of 100 with a gap of 2 starts at -50 and is clipped from 48 to 152.
            const double start = x - inner.left();
            const double gap = rotated ? s.gapY : s.gapX;
            item.clipFrom = float(-gap - start);
            item.clipTo = float(lineWidth + gap - start);
        }
        if (s.rtl)
            item.flags |= tfRightToLeft;
        if (rotated) {
            // Turned about its top left corner, which sits at the bottom left of the memo.
            item.rotation = std::int16_t(s.rotation % 360);
            // The axes change places: distance along the line goes up from the bottom, and
            // distance between lines goes to the right. An offset of 10 along the second line at
            // 14 gives left + 14, bottom - 10.
            item.x = float(inner.left() + (y - inner.top()));
            item.y = float(inner.bottom() - (x - inner.left()));
        } else {
            item.x = float(x);
            item.y = float(y);
        }
        item.w = float(w);
        // The line's start and length count in the laid-out text, so the characters are taken from
        // there and not from p.text.
        out.addText(item, QStringView(laid.text).mid(line.start, line.length));
        y += lineHeight;
    }
}

// The document's lines in the view; those whose baseline lies below the
// box are left out unless the view grew to hold them.
void BandRender::emitRichText(const Placed& p, BandOutput& out)
{
    const QRectF area = richTextArea(p);
    // A view that may grow is laid out whole, with the same unlimited height as in stretch, so
    // that drawing meets the lines that were measured.
    const bool grows = p.style->stretch != StretchMode::smDontStretch;
    const RichTextItems& rich =
        m_rich.layout(static_cast<const RichView&>(*p.view), area.width(), grows ? kWhole : area.height());
    // Each item is a copy, because the layout belongs to m_rich and its positions must stay
    // relative to the area.
    for (DisplayItem item : rich.items) {
        // Lines at the very top are exempt, so a box too low for its first line still shows it.
        if (item.y > 0 && area.top() + item.y + item.baseline > p.box.bottom() + 0.5)
            continue;
        item.x += float(area.left());
        item.y += float(area.top());
        // The item's offset still points into the layout's own text here; addText replaces it with
        // one into the band's.
        out.addText(item, QStringView(rich.texts).mid(item.textOffset, item.textLength));
    }
}

}  // namespace rpt::engine
