#pragma once
// One band printed once: its objects' events fired, memo texts evaluated
// and formatted, highlights applied, memos stretched and the objects below
// them shifted, and the result laid out as display items relative to the
// band's top left corner, ready to be placed on a page.
//
// Order of a band's print (as layouts expect it): the band's
// OnBeforePrint; for each object its OnBeforePrint, then its text is
// evaluated (OnAfterData); the heights are calculated (the band's
// OnAfterCalcHeight); the items are made; each object's OnAfterPrint and the
// band's OnAfterPrint follow when the band is placed (PageBuilder).
//
// Memo texts are compiled once (per distinct text; a script that sets Text
// makes a new one, and the text of the layout comes back after the print).
// In a measuring pass (the first of two) memos that cannot stretch are not
// evaluated.
//
// Cost of a print: linear in the band's objects and their text, but for the
// shift below stretched memos (O(n log² n) for n objects, nothing when no
// memo grew: BandShift.h). Long loops ask Context::checkCancelled. UI thread
// only.
//
// Shapes, gradients and check boxes become figures of the display list
// (GraphicItems.h), rich text lines of text (RichText.h); a check box is
// checked by its Expression, else by the value of its DataField (true, a
// number other than 0, or a text such as "True", "1", "Ja"), else by its
// Checked. Objects not drawn (barcodes, charts, classes nobody knows) print
// their frame and fill, and each is named once in a warning with its class.

#include "platform/report/engine/BandShift.h"
#include "platform/report/engine/Expressions.h"
#include "platform/report/engine/RichText.h"
#include "platform/report/engine/TextLayout.h"
#include "platform/report/engine/ValueText.h"
#include "platform/report/engine/ViewStyle.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace rpt {
class ReportPage;
class SubreportView;
class TableObject;
}  // namespace rpt

namespace rpt::engine {

struct BandOutput {
    std::vector<DisplayItem> items;  // relative to the band's top left corner
    QString texts;                   // the items' text pool
    double height = 0;
    double width = 0;
    bool visible = true;
    // Sub-reports in the band and the shift of their top by stretched objects above.
    std::vector<std::pair<const SubreportView*, double>> subreports;
    // The objects that printed, for their OnAfterPrint.
    std::vector<View*> printed;

    void clear();
    void addText(DisplayItem item, QStringView text);
};

class BandRender {
public:
    struct Context {
        StyleCache* styles = nullptr;
        TextLayout* text = nullptr;
        ExpressionCompiler* expressions = nullptr;
        FormatCache* formats = nullptr;
        // Calls the handler named by the object's event attribute, if any.
        std::function<void(Component& object, const char* event)> fire;
        // The dataset bound to a memo's DataSet/DataSetName (for DataField); nullptr when none.
        std::function<const Dataset*(const Component& object)> datasetOf;
        std::function<void(const QString&)> warn;
        // Characters of a memo's text as printed; a longer text is cut with a warning.
        int maxMemoText = 1000000;
        // Asked every 1024 objects in the loops of a band's print (a band may
        // hold 100,000 objects); throws to stop the run. Empty: never stops.
        std::function<void()> checkCancelled;
    };

    // context.styles must be set.
    explicit BandRender(Context context)
        : m_context(std::move(context)), m_rich(m_context.styles->resources(), m_context.warn, m_context.maxMemoText)
    {
    }

    // Prints band into out. measuring: only the height counts.
    void render(Band& band, double width, bool measuring, BandOutput& out);
    // Prints the objects placed on a report page outside its bands (forms
    // without bands, a title beside them) into out, relative to the top
    // left corner of the page's printable area. They keep the size their
    // author drew; sub-reports among them are named in a warning.
    void renderPageObjects(ReportPage& page, QSizeF area, BandOutput& out);
    // The part of a band between two heights: its objects whose top lies
    // within [top, top + height), printed as a band of their own of that
    // height (less or more as they stretch) and of the band's width, with
    // the band's fill and frame. stretched: whether they may stretch.
    struct Part {
        double top = 0;
        double height = 0;
        bool stretched = false;
        // Whether an object whose top lies there belongs to the part.
        bool holds(double objectTop) const { return objectTop >= top - 0.5 && objectTop < top + height - 0.5; }
    };
    // Prints the part of band into out (the crossing of a vertical band with
    // a horizontal one: VerticalBands.h).
    void renderPart(Band& band, const Part& part, bool measuring, BandOutput& out);
    // Compiles what a memo will evaluate (its text and highlight
    // conditions), so that its expressions are known before the script is
    // compiled. band: the band the memo is in, nullptr for a page's object.
    void prepare(MemoView& memo, Band* band);
    // The events after the band was placed (objects' and the band's OnAfterPrint).
    void afterPrint(Band& band, const BandOutput& output);
    // The objects' OnAfterPrint after a page's objects were placed.
    void afterPrintObjects(const BandOutput& output);
    // A new page: SuppressRepeated prints the next value again.
    void newPage();

private:
    struct MemoState {
        quint64 stamp = ~quint64(0);
        QString designText;  // the layout's text, restored after a script changed it
        bool designKnown = false;
        QString source;                                  // the text the parts were compiled from
        std::vector<std::pair<QString, ExprPtr>> parts;  // literal, or expression
        std::vector<ExprPtr> highlights;
        quint64 highlightStamp = ~quint64(0);
        QString lastText;  // SuppressRepeated
        bool hasLast = false;
    };
    struct TableGrid;  // TableRender.cpp
    struct Placed {
        View* view;
        const ViewStyle* style;
        QRectF box;       // after stretching, in the band
        double grow = 0;  // height added by stretching
        QString text;
        int font = -1, textPen = -1, fill = -1;
        FrameStyle frame;
        bool visible = true;
        std::shared_ptr<TableGrid> table;  // the cells of a table object
        bool checked = false;              // check boxes
        bool mayGrow = false;              // memos that grow with their text (AutoWidth, stretching)
    };
    struct CheckState {
        quint64 stamp = ~quint64(0);
        ExprPtr value;  // Expression, or the DataField; none: the Checked of the layout
    };

    class NestedScope;

    void renderBand(Band& band, const Part* part, double width, bool measuring, BandOutput& out);
    // The parts of renderBand(), in order. stretched: whether the objects may
    // stretch; part: only the objects of that part of the band.
    void gather(Component& owner, Band* band, bool measuring, bool stretched, const Part* part);
    void evaluateMemo(MemoView& memo, Band* band, bool measuring, Placed& placed);
    bool isChecked(View& box, Band* band);
    void stretch(const BandStyle& band);
    void shiftBelowStretched();
    double finalHeight(const BandStyle& band, double partTop);
    void alignObjects(QSizeF band);
    void makeItems(const BandStyle& band, double width, bool measuring, BandOutput& out);

    // Table objects (TableRender.cpp): the cells evaluated and laid out as
    // a grid, rows and columns sized to their content where they may;
    // drawn cell by cell as memos.
    void gatherTable(TableObject& table, Band* band, bool bandStretched, bool measuring, Placed& placed);
    void emitTable(const Placed& placed, BandOutput& out);
    static void addPrintedCells(const Placed& placed, BandOutput& out);
    void warnTable(const TableObject& table, const QString& what);
    void checkEvery(size_t done) const;

    MemoState& memoState(MemoView& memo, Band* band);
    QString memoText(MemoView& memo, MemoState& state, const ViewStyle& style);
    void applyHighlights(MemoView& memo, MemoState& state, const ViewStyle& style, Band* band, Placed& placed);
    double neededHeight(const Placed& p);
    void warnIfNotDrawn(const Placed& p);
    void warnNotDrawn(const Component& object);
    void emitView(const Placed& p, BandOutput& out);
    void emitPicture(const Placed& p, BandOutput& out);
    void emitMemo(const Placed& p, BandOutput& out);
    void emitRichText(const Placed& p, BandOutput& out);
    QRectF richTextArea(const Placed& p) const;
    void emitFrame(const QRectF& box, const FrameStyle& frame, int fill, BandOutput& out);

    Context m_context;
    std::unordered_map<const MemoView*, MemoState> m_memos;
    std::vector<Placed> m_placed;
    std::vector<ShiftObject> m_shiftObjects;
    std::unordered_set<const Component*> m_warnedNotDrawn;
    std::unordered_map<const View*, CheckState> m_checks;
    RichTextCache m_rich;
    int m_rendering = 0;  // bands being made, the one of an event's ShowBand inside the other
};

}  // namespace rpt::engine
