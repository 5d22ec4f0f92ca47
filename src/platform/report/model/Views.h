/*
 * Gives typed access to attributes that the Component base keeps by name. A getter names its
 * attribute and the value to use when that is absent; the matching setter writes the same name, so
 * the two must be changed together. The Q_PROPERTY lines expose these accessors to Qt's
 * meta-object system. Attributes with a common prefix are reached either through a group object or
 * as a plain copy for rendering, and text, background and highlights have lookups of their own
 * because files store them in several ways.
 */
#pragma once
// Views: the objects printed inside bands. View holds what every view has
// (frame, fill, alignment in the band, data binding, shifting); MemoView is
// the text object (also the system memo and the dot-matrix memo).
//
// A memo's text is Text in most files; the oldest ones write Memo.Text, some
// Memo.UTF8 (UTF-8 bytes, sometimes encoded twice) or Memo.UTF8W. text()
// reads whichever is there; setText() writes the attribute the file used.

#include "platform/report/model/Component.h"
#include "platform/report/model/PropertyGroups.h"

#include <utility>
#include <vector>

namespace rpt {

// Properties without a WRITE part are group objects: their pointer cannot be replaced through the
// property system, and changes go through the group itself. Every other property here has a
// setter.
class View : public Component {
    Q_OBJECT
    Q_PROPERTY(rpt::Align Align READ align WRITE setAlign)
    Q_PROPERTY(rpt::FrameGroup* Frame READ frame)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(rpt::FillGroup* Fill READ fill)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(bool Printable READ printable WRITE setPrintable)
    Q_PROPERTY(rpt::ShiftMode ShiftMode READ shiftMode WRITE setShiftMode)
    Q_PROPERTY(QString DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(QString DataSetName READ dataSetName WRITE setDataSetName)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString TagStr READ tagStr WRITE setTagStr)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    Q_PROPERTY(QString URL READ url WRITE setUrl)
public:
    using Component::Component;
    // The second argument is the result for a view without the attribute, so a missing Align reads
    // as baNone. Changing such a default changes how every file that leaves the attribute out is
    // read.
    Align align() const { return attrEnum("Align", Align::baNone); }
    void setAlign(Align v) { setAttrEnum("Align", v); }
    // The prefix includes its dot, so that "Frame." and a part such as "Typ" join to the attribute
    // name Frame.Typ.
    FrameGroup* frame() const { return group<FrameGroup>("Frame."); }
    // Reads the same prefix as frame(), but as a plain copy; changing the result does not change
    // the view.
    FrameSpec frameSpec() const { return frameAt("Frame."); }
    // Asks for Color alone, so it can differ from fillColor(), which prefers Fill.BackColor.
    int color() const { return attrColor("Color", Color(Color::clNone)).value(); }
    // Writes Color and leaves Fill.BackColor as it is; while the view has the latter, fillColor()
    // goes on returning that.
    void setColor(int v) { setAttrColor("Color", Color(v)); }
    FillGroup* fill() const { return group<FillGroup>("Fill."); }
    // The background: Fill.BackColor of newer files, else Color; clNone: none.
    Color fillColor() const;
    // Visible and Printable are separate attributes, both true when absent; neither getter looks
    // at the other.
    bool visible() const { return attrBool("Visible", true); }
    void setVisible(bool v) { setAttrBool("Visible", v); }
    bool printable() const { return attrBool("Printable", true); }
    void setPrintable(bool v) { setAttrBool("Printable", v); }
    ShiftMode shiftMode() const { return attrEnum("ShiftMode", ShiftMode::smAlways); }
    void setShiftMode(ShiftMode v) { setAttrEnum("ShiftMode", v); }
    // DataSet and DataSetName are independent strings: neither getter falls back on the other, so
    // a caller that accepts both must ask for both.
    QString dataSet() const { return attrText("DataSet"); }
    void setDataSet(const QString& v) { setAttrText("DataSet", v); }
    QString dataSetName() const { return attrText("DataSetName"); }
    void setDataSetName(const QString& v) { setAttrText("DataSetName", v); }
    QString dataField() const { return attrText("DataField"); }
    void setDataField(const QString& v) { setAttrText("DataField", v); }
    QString tagStr() const { return attrText("TagStr"); }
    void setTagStr(const QString& v) { setAttrText("TagStr", v); }
    QString hint() const { return attrText("Hint"); }
    void setHint(const QString& v) { setAttrText("Hint", v); }
    QString url() const { return attrText("URL"); }
    void setUrl(const QString& v) { setAttrText("URL", v); }
};

// Table cells derive from this class, so a default changed here applies to them too. Apart from
// the system flag, the state is kept in attributes and child elements.
class MemoView : public View {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(rpt::FontGroup* Font READ font)
    Q_PROPERTY(bool ParentFont READ parentFont WRITE setParentFont)
    Q_PROPERTY(rpt::HAlign HAlign READ hAlign WRITE setHAlign)
    Q_PROPERTY(rpt::VAlign VAlign READ vAlign WRITE setVAlign)
    Q_PROPERTY(rpt::DisplayFormatGroup* DisplayFormat READ displayFormat)
    Q_PROPERTY(rpt::HighlightGroup* Highlight READ highlight)
    Q_PROPERTY(rpt::StretchMode StretchMode READ stretchMode WRITE setStretchMode)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool WordBreak READ wordBreak WRITE setWordBreak)
    Q_PROPERTY(bool AutoWidth READ autoWidth WRITE setAutoWidth)
    Q_PROPERTY(bool Clipped READ clipped WRITE setClipped)
    Q_PROPERTY(bool AllowExpressions READ allowExpressions WRITE setAllowExpressions)
    Q_PROPERTY(QString ExpressionDelimiters READ expressionDelimiters WRITE setExpressionDelimiters)
    Q_PROPERTY(bool AllowHTMLTags READ allowHtmlTags WRITE setAllowHtmlTags)
    Q_PROPERTY(bool HideZeros READ hideZeros WRITE setHideZeros)
    Q_PROPERTY(bool SuppressRepeated READ suppressRepeated WRITE setSuppressRepeated)
    Q_PROPERTY(int Rotation READ rotation WRITE setRotation)
    Q_PROPERTY(double LineSpacing READ lineSpacing WRITE setLineSpacing)
    Q_PROPERTY(double GapX READ gapX WRITE setGapX)
    Q_PROPERTY(double GapY READ gapY WRITE setGapY)
    Q_PROPERTY(double CharSpacing READ charSpacing WRITE setCharSpacing)
    Q_PROPERTY(bool Underlines READ underlines WRITE setUnderlines)
    Q_PROPERTY(bool RTLReading READ rtlReading WRITE setRtlReading)
    Q_PROPERTY(QString Style READ styleName WRITE setStyleName)
    Q_PROPERTY(QString FlowTo READ flowTo WRITE setFlowTo)
public:
    // System memos (TfrxSysMemoView) print system values and aggregates.
    explicit MemoView(bool systemMemo = false, QObject* parent = nullptr) : View(parent), m_system(systemMemo) {}
    bool isSystemMemo() const { return m_system; }

    // The text is worked out on each call, and a twice encoded Memo.UTF8 is decoded on the way, so
    // the result may differ from the raw attribute.
    QString text() const;
    // Does nothing when text() already equals the new text. A memo that has none of the text
    // attributes gets Text.
    void setText(const QString& text);
    // The attribute the text is kept in ("Text", "Memo.Text", "Memo.UTF8", "Memo.UTF8W").
    QByteArray textAttribute() const;

    FontGroup* font() const { return group<FontGroup>("Font."); }
    // A plain copy. highlights() starts from this same font and replaces only the parts that a
    // highlight sets itself.
    FontSpec fontSpec() const { return effectiveFont("Font."); }
    bool parentFont() const { return attrBool("ParentFont", true); }
    void setParentFont(bool v) { setAttrBool("ParentFont", v); }
    HAlign hAlign() const { return attrEnum("HAlign", HAlign::haLeft); }
    void setHAlign(HAlign v) { setAttrEnum("HAlign", v); }
    VAlign vAlign() const { return attrEnum("VAlign", VAlign::vaTop); }
    void setVAlign(VAlign v) { setAttrEnum("VAlign", v); }
    DisplayFormatGroup* displayFormat() const { return group<DisplayFormatGroup>("DisplayFormat."); }
    // Goes through the group object, so displayFormat() must not return null here.
    DisplayFormat displayFormatSpec() const { return displayFormat()->spec(); }
    // Addresses the Highlight. attributes of the memo itself; TfrxHighlight child elements are
    // read by highlights().
    HighlightGroup* highlight() const { return group<HighlightGroup>("Highlight."); }
    // Every highlight: the single one of older files (Highlight.Condition)
    // and the TfrxHighlight elements of newer ones, in that order.
    std::vector<HighlightSpec> highlights() const;
    StretchMode stretchMode() const { return attrEnum("StretchMode", StretchMode::smDontStretch); }
    void setStretchMode(StretchMode v) { setAttrEnum("StretchMode", v); }
    bool wordWrap() const { return attrBool("WordWrap", true); }
    void setWordWrap(bool v) { setAttrBool("WordWrap", v); }
    bool wordBreak() const { return attrBool("WordBreak", false); }
    void setWordBreak(bool v) { setAttrBool("WordBreak", v); }
    bool autoWidth() const { return attrBool("AutoWidth", false); }
    void setAutoWidth(bool v) { setAttrBool("AutoWidth", v); }
    bool clipped() const { return attrBool("Clipped", true); }
    void setClipped(bool v) { setAttrBool("Clipped", v); }
    bool allowExpressions() const { return attrBool("AllowExpressions", true); }
    void setAllowExpressions(bool v) { setAttrBool("AllowExpressions", v); }
    // The raw value, comma included. One that lacks text on either side of the comma is still
    // returned as it stands; only expressionBrackets() replaces it with the square brackets.
    QString expressionDelimiters() const { return attrText("ExpressionDelimiters", QStringLiteral("[,]")); }
    void setExpressionDelimiters(const QString& v) { setAttrText("ExpressionDelimiters", v); }
    // The opening and closing bracket of expressions ("[" and "]").
    std::pair<QString, QString> expressionBrackets() const;
    // Has no effect on text(), which returns any tags as part of the string; whoever lays out the
    // text has to consult this flag.
    bool allowHtmlTags() const { return attrBool("AllowHTMLTags", false); }
    void setAllowHtmlTags(bool v) { setAttrBool("AllowHTMLTags", v); }
    // HideZeros and SuppressRepeated are plain flags here: text() returns the same string whatever
    // they hold.
    bool hideZeros() const { return attrBool("HideZeros", false); }
    void setHideZeros(bool v) { setAttrBool("HideZeros", v); }
    bool suppressRepeated() const { return attrBool("SuppressRepeated", false); }
    void setSuppressRepeated(bool v) { setAttrBool("SuppressRepeated", v); }
    // Degrees are passed on as stored, not reduced to 0 to 359, so both -90 and 450 reach the
    // caller unchanged.
    int rotation() const { return int(attrInteger("Rotation", 0)); }
    void setRotation(int degrees) { setAttrInteger("Rotation", degrees); }
    // Without their attributes the distances are 2 pixels for LineSpacing and GapX, 1 for GapY and
    // 0 for CharSpacing. Negative values are not cut off here.
    double lineSpacing() const { return attrNumber("LineSpacing", 2); }
    void setLineSpacing(double px) { setAttrNumber("LineSpacing", px); }
    double gapX() const { return attrNumber("GapX", 2); }
    void setGapX(double px) { setAttrNumber("GapX", px); }
    double gapY() const { return attrNumber("GapY", 1); }
    void setGapY(double px) { setAttrNumber("GapY", px); }
    double charSpacing() const { return attrNumber("CharSpacing", 0); }
    void setCharSpacing(double px) { setAttrNumber("CharSpacing", px); }
    bool underlines() const { return attrBool("Underlines", false); }
    void setUnderlines(bool v) { setAttrBool("Underlines", v); }
    bool rtlReading() const { return attrBool("RTLReading", false); }
    void setRtlReading(bool v) { setAttrBool("RTLReading", v); }
    // Named differently from the property and the attribute, which are both Style. It returns just
    // the name; fillColor() reaches the style's own attributes through styleItem().
    QString styleName() const { return attrText("Style"); }
    void setStyleName(const QString& v) { setAttrText("Style", v); }
    QString flowTo() const { return attrText("FlowTo"); }
    void setFlowTo(const QString& v) { setAttrText("FlowTo", v); }

private:
    // Not an attribute and without a setter: the choice is made when the object is constructed and
    // holds for its lifetime.
    bool m_system;
};

}  // namespace rpt
