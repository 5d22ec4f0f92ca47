/*
 * Gives pages typed access to the attributes of their element: getters read an attribute by name,
 * many with a fallback for a file that lacks it, and setters write it back. The classes add no
 * fields of their own, so what they return comes from the Component they derive from. Property
 * names equal the attribute names, or the group prefixes without their dot, which lets
 * readProperty() and writeProperty() follow a path such as Font.Name. Setters pass their value on
 * without a range check and leave related attributes alone.
 */
#pragma once
// Pages of a report: report pages (paper, margins, columns, bands), the data
// page (data components) and dialog pages (a form with dialog controls shown
// before the report runs). Paper sizes and margins are millimetres.

#include "platform/report/model/Bands.h"
#include "platform/report/model/Component.h"
#include "platform/report/model/PropertyGroups.h"

namespace rpt {

// What report, data and dialog pages share. Report::pages() collects children by this type, so a
// new kind of page must derive from it to be listed there.
class Page : public Component {
    Q_OBJECT
    Q_PROPERTY(rpt::FontGroup* Font READ font)
    Q_PROPERTY(int Color READ color WRITE setColor)
public:
    using Component::Component;
    // The dot belongs to the prefix: PropertyGroup::key() joins prefix and part as they are, so
    // "Font." and "Name" give Font.Name.
    FontGroup* font() const { return group<FontGroup>("Font."); }
    // The colour travels as the plain number of a Color, so that the property can be an int; a
    // page without the attribute reads as clNone.
    int color() const { return attrColor("Color", Color(Color::clNone)).value(); }
    void setColor(int v) { setAttrColor("Color", Color(v)); }
};

// Lengths are kept in millimetres, and only printableRectPx() turns them into pixels. The
// fallbacks for paper and margins repeat the numbers of initDefaults(), so a file that omits them
// measures like a new page; change both together.
class ReportPage : public Page {
    Q_OBJECT
    Q_PROPERTY(int PaperSize READ paperSize WRITE setPaperSize)
    Q_PROPERTY(double PaperWidth READ paperWidth WRITE setPaperWidth)
    Q_PROPERTY(double PaperHeight READ paperHeight WRITE setPaperHeight)
    Q_PROPERTY(rpt::Orientation Orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(double LeftMargin READ leftMargin WRITE setLeftMargin)
    Q_PROPERTY(double RightMargin READ rightMargin WRITE setRightMargin)
    Q_PROPERTY(double TopMargin READ topMargin WRITE setTopMargin)
    Q_PROPERTY(double BottomMargin READ bottomMargin WRITE setBottomMargin)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)
    Q_PROPERTY(double ColumnWidth READ columnWidth WRITE setColumnWidth)
    Q_PROPERTY(bool PrintOnPreviousPage READ printOnPreviousPage WRITE setPrintOnPreviousPage)
    Q_PROPERTY(bool ResetPageNumbers READ resetPageNumbers WRITE setResetPageNumbers)
    Q_PROPERTY(bool TitleBeforeHeader READ titleBeforeHeader WRITE setTitleBeforeHeader)
    Q_PROPERTY(bool MirrorMargins READ mirrorMargins WRITE setMirrorMargins)
    Q_PROPERTY(bool EndlessHeight READ endlessHeight WRITE setEndlessHeight)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(rpt::FrameGroup* Frame READ frame)
    Q_PROPERTY(rpt::PictureGroup* BackPicture READ backPicture)
    Q_PROPERTY(QString OutlineText READ outlineText WRITE setOutlineText)
public:
    using Page::Page;
    // Windows paper numbers: 9 is A4 (210 x 297 mm), 256 a user size.
    int paperSize() const { return int(attrInteger("PaperSize", 9)); }
    // Records the paper number only. Width and height keep their values, so a caller that changes
    // the format sets all three, as initDefaults() does.
    void setPaperSize(int v) { setAttrInteger("PaperSize", v); }
    double paperWidth() const { return attrNumber("PaperWidth", 210); }
    void setPaperWidth(double mm) { setAttrNumber("PaperWidth", mm); }
    double paperHeight() const { return attrNumber("PaperHeight", 297); }
    void setPaperHeight(double mm) { setAttrNumber("PaperHeight", mm); }
    Orientation orientation() const { return attrEnum("Orientation", Orientation::poPortrait); }
    // Does not swap width and height: turning a 210 x 297 page to landscape also takes
    // setPaperWidth(297) and setPaperHeight(210), because both are kept with the orientation
    // applied.
    void setOrientation(Orientation v) { setAttrEnum("Orientation", v); }
    double leftMargin() const { return attrNumber("LeftMargin", 10); }
    void setLeftMargin(double mm) { setAttrNumber("LeftMargin", mm); }
    double rightMargin() const { return attrNumber("RightMargin", 10); }
    void setRightMargin(double mm) { setAttrNumber("RightMargin", mm); }
    double topMargin() const { return attrNumber("TopMargin", 10); }
    void setTopMargin(double mm) { setAttrNumber("TopMargin", mm); }
    double bottomMargin() const { return attrNumber("BottomMargin", 10); }
    void setBottomMargin(double mm) { setAttrNumber("BottomMargin", mm); }
    // A page without the attribute gives 0, not 1, so test for it before dividing by the count.
    int columns() const { return int(attrInteger("Columns", 0)); }
    void setColumns(int v) { setAttrInteger("Columns", v); }
    double columnWidth() const { return attrNumber("ColumnWidth", 0); }  // mm
    void setColumnWidth(double mm) { setAttrNumber("ColumnWidth", mm); }
    // Column positions in mm (ColumnPositions.Text, one number a line).
    QList<double> columnPositions() const;
    bool printOnPreviousPage() const { return attrBool("PrintOnPreviousPage", false); }
    void setPrintOnPreviousPage(bool v) { setAttrBool("PrintOnPreviousPage", v); }
    bool resetPageNumbers() const { return attrBool("ResetPageNumbers", false); }
    void setResetPageNumbers(bool v) { setAttrBool("ResetPageNumbers", v); }
    // True when the attribute is absent, so a file has to carry it to turn this off.
    bool titleBeforeHeader() const { return attrBool("TitleBeforeHeader", true); }
    void setTitleBeforeHeader(bool v) { setAttrBool("TitleBeforeHeader", v); }
    bool mirrorMargins() const { return attrBool("MirrorMargins", false); }
    void setMirrorMargins(bool v) { setAttrBool("MirrorMargins", v); }
    bool endlessHeight() const { return attrBool("EndlessHeight", false); }
    void setEndlessHeight(bool v) { setAttrBool("EndlessHeight", v); }
    bool visible() const { return attrBool("Visible", true); }
    void setVisible(bool v) { setAttrBool("Visible", v); }
    FrameGroup* frame() const { return group<FrameGroup>("Frame."); }
    // Works on BackPicture.PropData, which stays hex text here; nothing is decoded into an image
    // by asking for the group.
    PictureGroup* backPicture() const { return group<PictureGroup>("BackPicture."); }
    QString outlineText() const { return attrText("OutlineText"); }
    void setOutlineText(const QString& v) { setAttrText("OutlineText", v); }

    // The paper in mm as printed: files give PaperWidth and PaperHeight with
    // the orientation already applied.
    QSizeF paperSizeMm() const { return {paperWidth(), paperHeight()}; }
    // The printable area in pixels, relative to the paper's top left corner.
    QRectF printableRectPx() const;
    QList<Band*> bands() const { return childrenOfType<Band>(); }
    // A page of the designer's defaults: A4 portrait, 10 mm margins.
    void initDefaults();
};

// The page of data components (tables, queries, connections); mostly empty.
class DataPage : public Page {
    Q_OBJECT
public:
    using Page::Page;
};

// Border style and position are text and not enums, so writeProperty() hands on any string for
// them without checking it against a list of names.
class DialogPage : public Page {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Position READ position WRITE setPosition)
public:
    using Page::Page;
    QString caption() const { return attrText("Caption"); }
    void setCaption(const QString& v) { setAttrText("Caption", v); }
    QString borderStyle() const { return attrText("BorderStyle", QStringLiteral("bsSizeable")); }
    void setBorderStyle(const QString& v) { setAttrText("BorderStyle", v); }
    QString position() const { return attrText("Position", QStringLiteral("poScreenCenter")); }
    void setPosition(const QString& v) { setAttrText("Position", v); }
};

}  // namespace rpt
