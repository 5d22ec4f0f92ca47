#pragma once
// Views with content of their own: sub-reports, barcodes, rich text and
// check boxes. Their engine-specific state (a rich text's document, a 2-D
// code's data) stays in the attributes as read.

#include "platform/report/model/Views.h"

namespace rpt {

// Prints the report page named by Page in its place.
class SubreportView : public View {
    Q_OBJECT
    Q_PROPERTY(QString Page READ page WRITE setPage)
    Q_PROPERTY(bool PrintOnParent READ printOnParent WRITE setPrintOnParent)
public:
    using View::View;
    QString page() const { return attrText("Page"); }
    void setPage(const QString& v) { setAttrText("Page", v); }
    bool printOnParent() const { return attrBool("PrintOnParent", false); }
    void setPrintOnParent(bool v) { setAttrBool("PrintOnParent", v); }
};

// Linear barcodes (BarType bcCodeEAN13, bcCodabar, ...) and 2-D codes, whose
// text newer files keep in HexData as UTF-16LE hex.
class BarcodeView : public View {
    Q_OBJECT
    Q_PROPERTY(QString BarType READ barType WRITE setBarType)
    Q_PROPERTY(QString Expression READ expression WRITE setExpression)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int Rotation READ rotation WRITE setRotation)
    Q_PROPERTY(bool ShowText READ showText WRITE setShowText)
    Q_PROPERTY(double Zoom READ zoom WRITE setZoom)
    Q_PROPERTY(bool CalcCheckSum READ calcCheckSum WRITE setCalcCheckSum)
    Q_PROPERTY(rpt::FontGroup* Font READ font)
public:
    explicit BarcodeView(bool twoDimensional = false, QObject* parent = nullptr)
        : View(parent), m_twoDimensional(twoDimensional)
    {
    }
    bool isTwoDimensional() const { return m_twoDimensional; }
    QString barType() const { return attrText("BarType"); }
    void setBarType(const QString& v) { setAttrText("BarType", v); }
    QString expression() const { return attrText("Expression"); }
    void setExpression(const QString& v) { setAttrText("Expression", v); }
    // Text, or the text of HexData when the file keeps it there.
    QString text() const;
    void setText(const QString& v) { setAttrText("Text", v); }
    int rotation() const { return int(attrInteger("Rotation", 0)); }
    void setRotation(int v) { setAttrInteger("Rotation", v); }
    bool showText() const { return attrBool("ShowText", true); }
    void setShowText(bool v) { setAttrBool("ShowText", v); }
    double zoom() const { return attrNumber("Zoom", 1); }
    void setZoom(double v) { setAttrNumber("Zoom", v); }
    bool calcCheckSum() const { return attrBool("CalcCheckSum", false); }
    void setCalcCheckSum(bool v) { setAttrBool("CalcCheckSum", v); }
    FontGroup* font() const { return group<FontGroup>("Font."); }

private:
    bool m_twoDimensional;
};

// Rich text; the document stays in its attributes (RichEdit.PropData and the like).
class RichView : public View {
    Q_OBJECT
    Q_PROPERTY(bool AllowExpressions READ allowExpressions WRITE setAllowExpressions)
    Q_PROPERTY(rpt::StretchMode StretchMode READ stretchMode WRITE setStretchMode)
public:
    using View::View;
    bool allowExpressions() const { return attrBool("AllowExpressions", true); }
    void setAllowExpressions(bool v) { setAttrBool("AllowExpressions", v); }
    StretchMode stretchMode() const { return attrEnum("StretchMode", StretchMode::smDontStretch); }
    void setStretchMode(StretchMode v) { setAttrEnum("StretchMode", v); }
};

class CheckBoxView : public View {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(QString CheckStyle READ checkStyle WRITE setCheckStyle)
    Q_PROPERTY(QString UncheckStyle READ uncheckStyle WRITE setUncheckStyle)
    Q_PROPERTY(int CheckColor READ checkColor WRITE setCheckColor)
    Q_PROPERTY(QString Expression READ expression WRITE setExpression)
public:
    using View::View;
    bool checked() const { return attrBool("Checked", true); }
    void setChecked(bool v) { setAttrBool("Checked", v); }
    QString checkStyle() const { return attrText("CheckStyle", QStringLiteral("csCheck")); }
    void setCheckStyle(const QString& v) { setAttrText("CheckStyle", v); }
    QString uncheckStyle() const { return attrText("UncheckStyle", QStringLiteral("usEmpty")); }
    void setUncheckStyle(const QString& v) { setAttrText("UncheckStyle", v); }
    int checkColor() const { return attrColor("CheckColor", Color(Color::clBlack)).value(); }
    void setCheckColor(int v) { setAttrColor("CheckColor", Color(v)); }
    QString expression() const { return attrText("Expression"); }
    void setExpression(const QString& v) { setAttrText("Expression", v); }
};

}  // namespace rpt
