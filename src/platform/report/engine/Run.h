#pragma once
// One run of a report: the state the engine keeps while it prepares pages.
// ReportRunner makes one per prepare(); the parts live in files of their
// own: RunSetup.cpp (script, names, expressions), RunPages.cpp (pages,
// columns, placing bands, page headers and footers), RunData.cpp (data
// bands, groups, master and detail), RunSubreports.cpp. UI thread only.

#include "platform/report/data/DatasetBindings.h"
#include "platform/report/engine/Aggregates.h"
#include "platform/report/engine/BandRender.h"
#include "platform/report/engine/BandTree.h"
#include "platform/report/engine/EngineObject.h"
#include "platform/report/engine/Expressions.h"
#include "platform/report/engine/MemoryBudget.h"
#include "platform/report/engine/RunOptions.h"
#include "platform/report/engine/ScriptAggregates.h"
#include "platform/report/engine/ScriptObjects.h"
#include "platform/report/engine/ScriptRuntime.h"
#include "platform/report/engine/TextLayout.h"
#include "platform/report/engine/ValueText.h"
#include "platform/report/engine/Values.h"
#include "platform/report/engine/VerticalBands.h"
#include "platform/report/engine/ViewStyle.h"
#include "platform/report/pages/PreparedReport.h"

#include <QSet>
#include <deque>
#include <map>

namespace rpt {
class DatasetRegistry;
class Report;
class SubreportView;
}  // namespace rpt

namespace rpt::engine {

class ReportVariablesObject;

class Run {
public:
    Run(Report& report, DatasetRegistry& datasets, const RunOptions& options, PreparedReport& out,
        QStringList& warnings);
    ~Run();

    void execute();

    // ---- for the Engine object and scripts
    double curY() const { return m_curY - m_area.top(); }
    void setCurY(double y) { m_curY = m_area.top() + y; }
    double curX() const { return m_xOffset; }
    void setCurX(double x) { m_xOffset = x; }
    int curLine() const { return int(m_system.line.toInt()); }
    int curColumn() const { return m_column + 1; }
    double freeSpace() const { return std::max(0.0, m_bottomLimit - m_curY); }
    bool finalPass() const { return m_finalPass; }
    int totalPages() const { return m_firstPassPages; }
    int pageNo() const { return m_pageCount; }
    double pageHeight() const { return m_area.height(); }
    double pageWidth() const { return m_area.width(); }
    void newPage();
    void newColumn();
    void showBand(Band& band);
    void stop() { m_stopRequested = true; }

    void warn(const QString& text);
    void checkCancelled();

private:
    friend class EngineObject;

    // ---- setup (RunSetup.cpp)
    void setUp();
    void registerScriptNames();
    void setUpVariables();
    void compileExpressions();
    bool usesTotalPages() const;
    void checkChildChains() const;
    const Band* bandByName(const QString& name) const;
    // The data band an aggregate without a band argument counts for band; nullptr when none.
    const Band* defaultDataBand(const Band* band) const;
    const Dataset* datasetOf(const Component& object) const;
    void fire(Component& object, const char* event);
    // The band the running script code is for (ScriptAggregates.h); nullptr when none.
    const Band* runningBand() const;

    // ---- a pass over every report page
    void runPass(bool finalPass);
    void runDialogPages();
    void runReportPageOverData(ReportPage& page, bool& first);
    void runReportPage(ReportPage& page, bool first);

    // ---- pages (RunPages.cpp)
    void startPage();
    void setPaper(const ReportPage& page);
    [[noreturn]] void throwNoRoom(const ReportPage& page, const char* dimension) const;
    void finishPage(bool last);
    void startColumn();
    void finishColumn();
    bool nextColumnOrPage();
    // Prints a band at the current position; breaks the page first when it
    // does not fit. Returns whether it showed.
    bool printBand(Band& band, bool isDataRow = false);
    void placeOutput(const Component& owner, const BandOutput& output, double y);
    void printPageObjects();
    static void cutAtBottom(BandOutput& output, double room);
    void placeSplitting(Band& band, BandOutput& output);
    void printFixedBand(Band* band, double y);
    void reprintHeaders();
    PageBands& bandsOf(ReportPage& page);

    // ---- data (RunData.cpp)
    // The dataset of a data band, opened; nullptr when it has none (one it
    // names that is not available is named in a warning, unless the band
    // prints RowCount rows instead).
    ds::DataSet* openDataOf(DataBand& band);
    void walkData(DataNode& node);
    void printDataRow(DataNode& node);
    // The outermost group whose condition changed (it closes the inner ones
    // and opens anew); the number of groups when none did.
    size_t changedGroup(DataNode& node);
    void openGroups(DataNode& node, size_t from);
    void closeGroups(DataNode& node, size_t downTo);
    void rowDone();

    // ---- sub-reports (RunSubreports.cpp)
    void runSubreport(const SubreportView& view, double bandTop);

    // ---- vertical bands (RunVertical.cpp, VerticalBands.h)
    // A report page once, or again for each set of vertical columns that
    // fits beside each other.
    void runReportPageAcross(ReportPage& page, bool first);
    void layOutColumns();
    void collectColumns(DataNode& node, std::vector<std::pair<ds::DataSet*, ds::Bookmark>>& records);
    void addColumn(Band& band, const Band* dataBand, const std::vector<std::pair<ds::DataSet*, ds::Bookmark>>& records,
                   int depth = 0);
    void warnUncrossedObjects(const PageBands& bands);
    // The columns' objects within a horizontal band, added to its output.
    void crossVerticalBands(const Band& band, BandOutput& output);
    bool crosses(const Band& vertical, const Band& horizontal);

    Report& m_report;
    DatasetRegistry& m_datasets;
    const RunOptions& m_options;
    PreparedReport& m_out;
    QStringList& m_warnings;
    QSet<QString> m_warned;
    MemoryBudget m_memory;
    mutable DatasetBindings m_bindings;  // datasetOf(): each object resolved once

    StyleCache m_styles;
    TextLayout m_text;
    FormatCache m_formats;
    SystemValues m_system;
    Variables m_variables;
    Aggregates m_aggregates;
    ScriptRuntime m_script;
    std::unique_ptr<ExpressionCompiler> m_expressions;
    std::unique_ptr<ScriptAggregates> m_scriptAggregates;
    ScriptObjects m_scriptObjects;
    // Objects whose code runs, innermost last: the senders of events being
    // called and the bands being printed.
    std::vector<const Component*> m_running;
    std::unique_ptr<BandRender> m_render;
    std::unique_ptr<EngineObject> m_engineObject;
    std::unique_ptr<ReportVariablesObject> m_variablesObject;
    std::map<ReportPage*, PageBands> m_pageBands;
    QSet<const ReportPage*> m_subreportPages;
    QHash<QString, Band*> m_bandsByName;                             // lower-case
    QHash<const Component*, QHash<QByteArray, QString>> m_handlers;  // event handlers found in the script
    // Outputs of bands being printed: a band's page break prints footers and
    // headers before the band itself is placed, so each depth has its own.
    std::vector<std::unique_ptr<BandOutput>> m_outputs;
    int m_outputDepth = 0;
    BandOutput m_pageObjects;

    // ---- the pass and the page
    bool m_finalPass = true;
    bool m_measuring = false;
    bool m_stopRequested = false;
    int m_firstPassPages = 0;
    int m_pageCount = 0;  // pages started in this pass
    int m_logicalPage = 0;
    qint64 m_rows = 0;
    bool m_pageOpen = false;
    // Engine.NewPage and Engine.NewColumn called by an event while a band is
    // being made (an object's OnBeforePrint): the break comes before that
    // band is placed, as the band cannot be made twice at once.
    int m_renderDepth = 0;
    enum class PendingBreak { None, Column, Page } m_pendingBreak = PendingBreak::None;
    PreparedPage m_page;
    PageBands* m_bands = nullptr;  // of the report page being printed
    QRectF m_area;                 // printable area of the paper, pixels
    double m_curY = 0;
    double m_bottomLimit = 0;
    double m_xOffset = 0;  // of the current column or sub-report
    double m_bandWidth = 0;
    int m_column = 0;
    int m_columns = 1;
    double m_columnWidth = 0;
    double m_columnTop = 0;
    bool m_inPageFrame = false;  // printing a page header or footer: no breaks
    // The page being started or finished (its events, headers, footers,
    // reprinted headers): a break asked for meanwhile would start the same
    // page again and again, so it is an error.
    const Component* m_transition = nullptr;
    // Bands being printed, outermost first (events print bands inside bands).
    std::vector<const Band*> m_printing;
    static constexpr size_t kMaxBandNesting = 64;
    void refuseBreakInTransition() const;
    void breakForBand(const Band& band);
    void splitBreak(const Band& band);
    std::vector<DataNode*> m_openNodes;  // data bands being walked, outermost first
    bool m_titlePending = false;
    bool m_firstPageOfReportPage = false;
    ReportPage* m_reportPage = nullptr;
    std::vector<int> m_logicalNumbers;  // of every page of the first pass
    std::vector<int> m_sectionTotals;   // pages numbered together, per page

    // Keeping a group or a band with its details together: what was printed
    // since the scope began moves to the next page when the page breaks.
    struct KeepScope {
        int page = 0;
        size_t items = 0;
        double startY = 0;
        bool moved = false;
    };
    std::vector<KeepScope> m_keeps;
    void beginKeep();
    void endKeep();

    // The vertical bands of the report page being printed: their columns
    // (found when its first band prints), the sets of them printed so far
    // and in all, and which vertical band has objects in which horizontal one.
    const PageBands* m_verticalBands = nullptr;
    bool m_columnsKnown = false;
    std::deque<VerticalColumn> m_verticalColumns;  // grows in steps, not by doubling
    std::vector<ds::DataSet*> m_columnSets;
    double m_columnsLeft = 0;
    double m_nextColumnX = 0;
    int m_slice = 0;
    int m_slices = 1;
    std::map<std::pair<const Band*, const Band*>, bool> m_crossings;
};

// Report.Variables for scripts: Report.Variables['Name'] reads a variable (a
// layout variable's expression evaluated), Report.Variables['Name'] := value
// sets it to a plain value, adding it when the report has none of that name.
class ReportVariablesObject : public QObject {
    Q_OBJECT
public:
    explicit ReportVariablesObject(Variables& variables) : m_variables(variables) {}
    Q_INVOKABLE QVariant Item(const QString& name) const;
    Q_INVOKABLE void SetItem(const QString& name, const QVariant& value);

private:
    Variables& m_variables;
};

}  // namespace rpt::engine
