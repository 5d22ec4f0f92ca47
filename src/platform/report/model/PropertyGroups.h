#pragma once
// Groups of dotted attributes (Font.Name, Frame.Typ, DisplayFormat.Kind,
// ReportOptions.Description.Text): each group is a small QObject whose
// Q_PROPERTYs are the parts after the group's prefix, read from and written
// to the attributes of the object that owns it. An object hands its groups
// out through properties of its own (Memo.Font, Report.ReportOptions), so the
// dotted names of the file are property paths.
//
// Groups are made on first use and owned by their object; they live as long
// as it does. UI thread only.

#include "platform/report/model/Component.h"

namespace rpt {

class PropertyGroup : public QObject {
    Q_OBJECT
public:
    PropertyGroup(Component* owner, QByteArray prefix) : m_owner(owner), m_prefix(std::move(prefix)) {}
    Component* owner() const { return m_owner; }
    const QByteArray& prefix() const { return m_prefix; }

protected:
    QByteArray key(const char* part) const { return m_prefix + part; }
    Component* m_owner;
    QByteArray m_prefix;
};

// Font.Name, Font.Height, Font.Color, Font.Style, Font.Charset; Size is the
// height in points, written as Height.
class FontGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(double Size READ size WRITE setSize)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(int Style READ style WRITE setStyle)
    Q_PROPERTY(int Charset READ charset WRITE setCharset)
public:
    using PropertyGroup::PropertyGroup;
    FontSpec spec() const { return m_owner->effectiveFont(m_prefix); }
    QString name() const { return spec().name; }
    void setName(const QString& v) { m_owner->setAttrText(key("Name"), v); }
    int height() const { return spec().height; }
    void setHeight(int v) { m_owner->setAttrInteger(key("Height"), v); }
    double size() const { return spec().pointSize(); }
    void setSize(double points) { setHeight(units::pointsToFontHeight(points)); }
    int color() const { return spec().color.value(); }
    void setColor(int v) { m_owner->setAttrColor(key("Color"), Color(v)); }
    int style() const { return spec().style; }
    void setStyle(int v) { m_owner->setAttrMask(key("Style"), QMetaEnum::fromType<FontStyleBit>(), v); }
    int charset() const { return spec().charset; }
    void setCharset(int v) { m_owner->setAttrInteger(key("Charset"), v); }
};

// Frame.Typ (FrameSide mask), Frame.Width, Frame.Color, Frame.Style, shadows.
class FrameGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(int Typ READ typ WRITE setTyp)
    Q_PROPERTY(double Width READ width WRITE setWidth)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(rpt::FrameStyle Style READ style WRITE setStyle)
    Q_PROPERTY(bool DropShadow READ dropShadow WRITE setDropShadow)
    Q_PROPERTY(double ShadowWidth READ shadowWidth WRITE setShadowWidth)
    Q_PROPERTY(int ShadowColor READ shadowColor WRITE setShadowColor)
public:
    using PropertyGroup::PropertyGroup;
    FrameSpec spec() const { return m_owner->frameAt(m_prefix); }
    int typ() const { return spec().sides; }
    void setTyp(int v) { m_owner->setAttrMask(key("Typ"), QMetaEnum::fromType<FrameSide>(), v); }
    double width() const { return spec().width; }
    void setWidth(double v) { m_owner->setAttrNumber(key("Width"), v); }
    int color() const { return spec().color.value(); }
    void setColor(int v) { m_owner->setAttrColor(key("Color"), Color(v)); }
    FrameStyle style() const { return spec().style; }
    void setStyle(FrameStyle v) { m_owner->setAttrEnum(key("Style"), v); }
    bool dropShadow() const { return spec().dropShadow; }
    void setDropShadow(bool v) { m_owner->setAttrBool(key("DropShadow"), v); }
    double shadowWidth() const { return spec().shadowWidth; }
    void setShadowWidth(double v) { m_owner->setAttrNumber(key("ShadowWidth"), v); }
    int shadowColor() const { return spec().shadowColor.value(); }
    void setShadowColor(int v) { m_owner->setAttrColor(key("ShadowColor"), Color(v)); }
};

// DisplayFormat.Kind, .FormatStr, .DecimalSeparator, .ThousandSeparator.
class DisplayFormatGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(rpt::FormatKind Kind READ kind WRITE setKind)
    Q_PROPERTY(QString FormatStr READ formatStr WRITE setFormatStr)
    Q_PROPERTY(QString DecimalSeparator READ decimalSeparator WRITE setDecimalSeparator)
    Q_PROPERTY(QString ThousandSeparator READ thousandSeparator WRITE setThousandSeparator)
public:
    using PropertyGroup::PropertyGroup;
    DisplayFormat spec() const;
    FormatKind kind() const { return m_owner->attrEnum(key("Kind"), FormatKind::fkText); }
    void setKind(FormatKind v) { m_owner->setAttrEnum(key("Kind"), v); }
    QString formatStr() const { return m_owner->attrText(key("FormatStr")); }
    void setFormatStr(const QString& v) { m_owner->setAttrText(key("FormatStr"), v); }
    QString decimalSeparator() const { return m_owner->attrText(key("DecimalSeparator")); }
    void setDecimalSeparator(const QString& v) { m_owner->setAttrText(key("DecimalSeparator"), v); }
    QString thousandSeparator() const { return m_owner->attrText(key("ThousandSeparator")); }
    void setThousandSeparator(const QString& v) { m_owner->setAttrText(key("ThousandSeparator"), v); }
};

// Fill.BackColor, Fill.ForeColor of newer files (FillType ftBrush).
class FillGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(int BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(int ForeColor READ foreColor WRITE setForeColor)
public:
    using PropertyGroup::PropertyGroup;
    int backColor() const { return m_owner->attrColor(key("BackColor"), Color(Color::clNone)).value(); }
    void setBackColor(int v) { m_owner->setAttrColor(key("BackColor"), Color(v)); }
    int foreColor() const { return m_owner->attrColor(key("ForeColor"), Color(Color::clBlack)).value(); }
    void setForeColor(int v) { m_owner->setAttrColor(key("ForeColor"), Color(v)); }
};

// A string list written as one "X.Text" attribute (ScriptText.Text,
// ReportOptions.Description.Text, Items.Text); lines end in CR LF.
class TextGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
public:
    using PropertyGroup::PropertyGroup;
    QString text() const { return m_owner->attrText(key("Text")); }
    void setText(const QString& v) { m_owner->setAttrText(key("Text"), v); }
};

// Highlight.Condition and what the highlight changes (the single highlight of
// older files; newer ones hold TfrxHighlight elements, see MemoView).
class HighlightGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(QString Condition READ condition WRITE setCondition)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(rpt::FontGroup* Font READ font)
    Q_PROPERTY(rpt::FillGroup* Fill READ fill)
    Q_PROPERTY(rpt::FrameGroup* Frame READ frame)
public:
    using PropertyGroup::PropertyGroup;
    QString condition() const { return m_owner->attrText(key("Condition")); }
    void setCondition(const QString& v) { m_owner->setAttrText(key("Condition"), v); }
    int color() const { return m_owner->attrColor(key("Color"), Color(Color::clNone)).value(); }
    void setColor(int v) { m_owner->setAttrColor(key("Color"), Color(v)); }
    FontGroup* font() const { return m_owner->group<FontGroup>(key("Font.")); }
    FillGroup* fill() const { return m_owner->group<FillGroup>(key("Fill.")); }
    FrameGroup* frame() const { return m_owner->group<FrameGroup>(key("Frame.")); }
};

// The hex image of a picture (Picture.PropData, BackPicture.PropData).
class PictureGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(QByteArray PropData READ propData WRITE setPropData)
public:
    using PropertyGroup::PropertyGroup;
    QByteArray propData() const { return m_owner->rawAttribute(key("PropData")); }
    void setPropData(const QByteArray& hex) { m_owner->setRawAttribute(key("PropData"), hex); }
    // Picture.LoadFromFile('logo.png') of scripts: the image file becomes the
    // picture (see PictureData::fromFile for what is refused).
    Q_INVOKABLE void LoadFromFile(const QString& fileName);
};

}  // namespace rpt
