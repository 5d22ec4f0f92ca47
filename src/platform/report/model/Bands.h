#pragma once
// Bands: horizontal strips of a report page that print once (title,
// summary), on every page (page header and footer, column header and
// footer, overlay), around data (header, footer), for every record of a
// dataset (master, detail, sub-detail data), around groups (group header
// and footer) or after another band (child). Data bands with Vertical="True"
// run across the page instead. Top and Height are pixels; a band's Top is
// its position in the designer, not on the printed page.

#include "platform/report/model/Component.h"
#include "platform/report/model/PropertyGroups.h"
#include "platform/report/model/Views.h"

namespace rpt {

enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    ColumnHeader,
    ColumnFooter,
    Header,
    Footer,
    MasterData,
    DetailData,
    SubdetailData,
    DeeperData,  // the data bands of the fourth to sixth level
    GroupHeader,
    GroupFooter,
    Child,
    Overlay,
    Other,
};

class Band : public Component {
    Q_OBJECT
    Q_PROPERTY(bool Stretched READ stretched WRITE setStretched)
    Q_PROPERTY(bool StartNewPage READ startNewPage WRITE setStartNewPage)
    Q_PROPERTY(bool AllowSplit READ allowSplit WRITE setAllowSplit)
    Q_PROPERTY(bool KeepChild READ keepChild WRITE setKeepChild)
    Q_PROPERTY(QString Child READ child WRITE setChild)
    Q_PROPERTY(bool PrintChildIfInvisible READ printChildIfInvisible WRITE setPrintChildIfInvisible)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(bool PrintOnFirstPage READ printOnFirstPage WRITE setPrintOnFirstPage)
    Q_PROPERTY(bool PrintOnLastPage READ printOnLastPage WRITE setPrintOnLastPage)
    Q_PROPERTY(bool ReprintOnNewPage READ reprintOnNewPage WRITE setReprintOnNewPage)
    Q_PROPERTY(bool Vertical READ vertical WRITE setVertical)
    Q_PROPERTY(QString OutlineText READ outlineText WRITE setOutlineText)
    Q_PROPERTY(rpt::FontGroup* Font READ font)
    Q_PROPERTY(rpt::FrameGroup* Frame READ frame)
    Q_PROPERTY(int Color READ color WRITE setColor)

public:
    explicit Band(BandKind kind, QObject* parent = nullptr) : Component(parent), m_kind(kind) {}
    BandKind kind() const { return m_kind; }
    bool isDataBand() const;
    bool isGroupHeader() const { return m_kind == BandKind::GroupHeader; }

    bool stretched() const { return attrBool("Stretched", false); }
    void setStretched(bool v) { setAttrBool("Stretched", v); }
    bool startNewPage() const { return attrBool("StartNewPage", false); }
    void setStartNewPage(bool v) { setAttrBool("StartNewPage", v); }
    bool allowSplit() const { return attrBool("AllowSplit", false); }
    void setAllowSplit(bool v) { setAttrBool("AllowSplit", v); }
    bool keepChild() const { return attrBool("KeepChild", false); }
    void setKeepChild(bool v) { setAttrBool("KeepChild", v); }
    // Name of the child band printed after this one.
    QString child() const { return attrText("Child"); }
    void setChild(const QString& v) { setAttrText("Child", v); }
    bool printChildIfInvisible() const { return attrBool("PrintChildIfInvisible", false); }
    void setPrintChildIfInvisible(bool v) { setAttrBool("PrintChildIfInvisible", v); }
    bool visible() const { return attrBool("Visible", true); }
    void setVisible(bool v) { setAttrBool("Visible", v); }
    bool printOnFirstPage() const { return attrBool("PrintOnFirstPage", true); }
    void setPrintOnFirstPage(bool v) { setAttrBool("PrintOnFirstPage", v); }
    bool printOnLastPage() const { return attrBool("PrintOnLastPage", true); }
    void setPrintOnLastPage(bool v) { setAttrBool("PrintOnLastPage", v); }
    bool reprintOnNewPage() const { return attrBool("ReprintOnNewPage", false); }
    void setReprintOnNewPage(bool v) { setAttrBool("ReprintOnNewPage", v); }
    bool vertical() const { return attrBool("Vertical", false); }
    void setVertical(bool v) { setAttrBool("Vertical", v); }
    QString outlineText() const { return attrText("OutlineText"); }
    void setOutlineText(const QString& v) { setAttrText("OutlineText", v); }
    FontGroup* font() const { return group<FontGroup>("Font."); }
    FrameGroup* frame() const { return group<FrameGroup>("Frame."); }
    int color() const { return attrColor("Color", Color(Color::clNone)).value(); }
    void setColor(int v) { setAttrColor("Color", Color(v)); }

    QList<View*> views() const { return childrenOfType<View>(); }

private:
    BandKind m_kind;
};

// Master, detail, sub-detail and deeper data bands: once per record of their
// dataset, or RowCount times without one.
class DataBand : public Band {
    Q_OBJECT
    Q_PROPERTY(QString DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(QString DataSetName READ dataSetName WRITE setDataSetName)
    Q_PROPERTY(int RowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)
    Q_PROPERTY(double ColumnWidth READ columnWidth WRITE setColumnWidth)
    Q_PROPERTY(double ColumnGap READ columnGap WRITE setColumnGap)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(bool KeepTogether READ keepTogether WRITE setKeepTogether)
    Q_PROPERTY(bool KeepHeader READ keepHeader WRITE setKeepHeader)
    Q_PROPERTY(bool KeepFooter READ keepFooter WRITE setKeepFooter)
    Q_PROPERTY(bool FooterAfterEach READ footerAfterEach WRITE setFooterAfterEach)
    Q_PROPERTY(bool PrintIfDetailEmpty READ printIfDetailEmpty WRITE setPrintIfDetailEmpty)
public:
    using Band::Band;
    // The data component the band runs over, by its name ("frxDBDataset1",
    // also "Form1.frxDBDataset1"), and the dataset's user name; either may be
    // empty (files that bind by user name at run time give only the latter).
    QString dataSet() const { return attrText("DataSet"); }
    void setDataSet(const QString& v) { setAttrText("DataSet", v); }
    QString dataSetName() const { return attrText("DataSetName"); }
    void setDataSetName(const QString& v) { setAttrText("DataSetName", v); }
    int rowCount() const { return int(attrInteger("RowCount", 0)); }
    void setRowCount(int v) { setAttrInteger("RowCount", v); }
    int columns() const { return int(attrInteger("Columns", 0)); }
    void setColumns(int v) { setAttrInteger("Columns", v); }
    double columnWidth() const { return attrNumber("ColumnWidth", 0); }
    void setColumnWidth(double v) { setAttrNumber("ColumnWidth", v); }
    double columnGap() const { return attrNumber("ColumnGap", 0); }
    void setColumnGap(double v) { setAttrNumber("ColumnGap", v); }
    QString filter() const { return attrText("Filter"); }
    void setFilter(const QString& v) { setAttrText("Filter", v); }
    bool keepTogether() const { return attrBool("KeepTogether", false); }
    void setKeepTogether(bool v) { setAttrBool("KeepTogether", v); }
    bool keepHeader() const { return attrBool("KeepHeader", false); }
    void setKeepHeader(bool v) { setAttrBool("KeepHeader", v); }
    bool keepFooter() const { return attrBool("KeepFooter", false); }
    void setKeepFooter(bool v) { setAttrBool("KeepFooter", v); }
    bool footerAfterEach() const { return attrBool("FooterAfterEach", false); }
    void setFooterAfterEach(bool v) { setAttrBool("FooterAfterEach", v); }
    bool printIfDetailEmpty() const { return attrBool("PrintIfDetailEmpty", false); }
    void setPrintIfDetailEmpty(bool v) { setAttrBool("PrintIfDetailEmpty", v); }
};

// Group header: a new group starts whenever Condition (a field reference or
// an expression) gives another value.
class GroupHeaderBand : public Band {
    Q_OBJECT
    Q_PROPERTY(QString Condition READ condition WRITE setCondition)
    Q_PROPERTY(bool KeepTogether READ keepTogether WRITE setKeepTogether)
    Q_PROPERTY(bool ResetPageNumbers READ resetPageNumbers WRITE setResetPageNumbers)
public:
    using Band::Band;
    QString condition() const { return attrText("Condition"); }
    void setCondition(const QString& v) { setAttrText("Condition", v); }
    bool keepTogether() const { return attrBool("KeepTogether", false); }
    void setKeepTogether(bool v) { setAttrBool("KeepTogether", v); }
    bool resetPageNumbers() const { return attrBool("ResetPageNumbers", false); }
    void setResetPageNumbers(bool v) { setAttrBool("ResetPageNumbers", v); }
};

}  // namespace rpt
