#pragma once
// The base of every object of a report: the report itself, pages, bands,
// views, dialog controls, data components and the generic objects that stand
// for elements of unknown classes.
//
// An object is its element: the element name (its class), the attributes
// exactly as read (Attributes.h) and its children, which are the QObject
// children in file order. The Q_PROPERTYs of the subclasses carry the
// attribute names of the file; dotted names (Font.Name, Frame.Typ,
// ReportOptions.Description.Text) are properties of small group objects
// (PropertyGroups.h) that a property of the object hands out, so
// readProperty(memo, "Font.Name") and a script's Memo1.Font.Name both work.
//
// Values live in the attributes: a typed getter reads the attribute's raw
// text (lenient, see AttributeText.h), a setter writes new raw text in the
// style of the object's file. Setting a value equal to the one the file has
// leaves the attribute's text as it was. Getters cost O(attributes).
//
// Geometry: Left, Top, Width and Height are pixels at 96 per inch, relative
// to the parent (a view's position is relative to its band); boundsMm() and
// boundsPt() convert.
//
// Ownership: QObject parent/child. UI thread only.

#include "platform/report/Error.h"
#include "platform/report/model/AttributeText.h"
#include "platform/report/model/Attributes.h"
#include "platform/report/model/SourceDocument.h"
#include "platform/report/model/ValueTypes.h"

#include <QMetaEnum>
#include <QObject>
#include <QRectF>
#include <memory>
#include <vector>

namespace rpt {

class Report;
class PropertyGroup;
class FontGroup;

// Text, CDATA, comments and processing instructions inside an element, kept
// to be written back where they stood.
struct ExtraNode {
    enum class Kind { Text, CData, Comment, ProcessingInstruction };
    Kind kind = Kind::Text;
    QByteArray raw;    // as in the file, without the markup around it
    int position = 0;  // number of child elements before it
};

// How an object of an inherited layout relates to the parent layout.
struct InheritanceInfo {
    bool fromParent = false;          // the object exists in the parent layout
    Attributes parentAttributes;      // its attributes there
    QList<QByteArray> overrideNames;  // attributes the layout's own file sets, in its order
    int fileOrder = -1;               // position of its element in the layout's own file; -1: not there
    SourcePtr parentSource;           // keeps the parent's text alive for parentAttributes
};

class Component : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(double Left READ left WRITE setLeft)
    Q_PROPERTY(double Top READ top WRITE setTop)
    Q_PROPERTY(double Width READ width WRITE setWidth)
    Q_PROPERTY(double Height READ height WRITE setHeight)

public:
    explicit Component(QObject* parent = nullptr);
    ~Component() override;

    // ---- the element
    const QByteArray& elementName() const { return m_elementName; }
    void setElementName(QByteArray name) { m_elementName = std::move(name); }
    // True for objects of classes nobody registered.
    virtual bool isGeneric() const { return false; }
    // True for the report's lists (Datasets, Variables, Styles) and their
    // items, whose Name attributes name no object.
    virtual bool isListElement() const { return false; }

    // ---- attributes, raw
    const Attributes& attributes() const { return m_attributes; }
    Attributes& attributesForLoading() { return m_attributes; }
    bool hasAttribute(QByteArrayView name) const { return m_attributes.contains(name); }
    QByteArray rawAttribute(QByteArrayView name) const;
    void setRawAttribute(QByteArrayView name, QByteArray raw);
    bool removeAttribute(QByteArrayView name);

    // ---- attributes, typed (the default when absent or unreadable)
    QString attrText(QByteArrayView name, const QString& fallback = {}) const;
    double attrNumber(QByteArrayView name, double fallback = 0) const;
    qint64 attrInteger(QByteArrayView name, qint64 fallback = 0) const;
    bool attrBool(QByteArrayView name, bool fallback = false) const;
    Color attrColor(QByteArrayView name, Color fallback) const;
    // An enumeration by its word ("haCenter") or number.
    int attrEnum(QByteArrayView name, const QMetaEnum& meta, int fallback) const;
    template <class E> E attrEnum(QByteArrayView name, E fallback) const
    {
        return E(attrEnum(name, QMetaEnum::fromType<E>(), int(fallback)));
    }
    // A bit mask written as a number or as a set ("[ftLeft,ftTop]").
    int attrMask(QByteArrayView name, const QMetaEnum& meta, int fallback) const;

    void setAttrText(QByteArrayView name, const QString& value);
    void setAttrNumber(QByteArrayView name, double value);
    void setAttrInteger(QByteArrayView name, qint64 value);
    void setAttrBool(QByteArrayView name, bool value);
    void setAttrColor(QByteArrayView name, Color value);
    void setAttrEnum(QByteArrayView name, const QMetaEnum& meta, int value);
    template <class E> void setAttrEnum(QByteArrayView name, E value)
    {
        setAttrEnum(name, QMetaEnum::fromType<E>(), int(value));
    }
    // Written as a number, or as a set of the enumeration's words where the file writes one.
    void setAttrMask(QByteArrayView name, const QMetaEnum& meta, int value);

    // The style in which this object's file writes new values.
    FileStyle fileStyle() const;

    // Changes: every change of an attribute gives the object a new stamp,
    // larger than every stamp handed out before (one counter for all
    // objects), so a cache of typed values can tell whether the object (or,
    // comparing the largest stamp of a chain, any of its parents) changed
    // since it was filled. O(1).
    quint64 changeStamp() const { return m_changeStamp; }

    // ---- tree
    Component* parentComponent() const;
    QList<Component*> childComponents() const { return childrenOfType<Component>(); }
    // The children of class T, in file order.
    template <class T> QList<T*> childrenOfType() const
    {
        QList<T*> result;
        for (QObject* child : children())
            if (auto* typed = qobject_cast<T*>(child))
                result.push_back(typed);
        return result;
    }
    Report* report() const;
    // This object or one below it by Name, without regard to case, outside
    // the lists; nullptr when none.
    Component* findObject(const QString& name) const;
    // Every object below this one, depth first in file order.
    QList<Component*> allObjects() const;

    // ---- common properties
    // The object's Name. Loading leaves Qt's objectName empty (setting it
    // costs as much as the rest of loading an object); setName() sets both,
    // and Report::publishObjectNames() sets it for every object before
    // anything looks objects up through Qt (the script bridge, findChild).
    QString name() const { return attrText("Name"); }
    // True when the object's Name is name, without regard to case; O(length), no copy.
    bool hasName(const QString& name) const;
    void setName(const QString& name);
    double left() const { return attrNumber("Left"); }
    void setLeft(double px) { setAttrNumber("Left", px); }
    double top() const { return attrNumber("Top"); }
    void setTop(double px) { setAttrNumber("Top", px); }
    double width() const { return attrNumber("Width"); }
    void setWidth(double px) { setAttrNumber("Width", px); }
    double height() const { return attrNumber("Height"); }
    void setHeight(double px) { setAttrNumber("Height", px); }

    // Scripts' SetBounds(Left, Top, Width, Height), pixels.
    Q_INVOKABLE void SetBounds(double left, double top, double width, double height);
    QRectF boundsPx() const { return {left(), top(), width(), height()}; }
    QRectF boundsMm() const { return units::scaled(boundsPx(), 1.0 / units::kPixelsPerMm); }
    QRectF boundsPt() const { return units::scaled(boundsPx(), units::kPointsPerInch / units::kPixelsPerInch); }

    // The font of the attributes under prefix ("Font.", "Highlight.Font.");
    // parts the object does not set come from its style (Style names an
    // item of the report's Styles), then from its parents up to the report,
    // and from the default font (Arial, 10 pt, black) above that.
    FontSpec effectiveFont(QByteArrayView prefix = "Font.") const;
    // The frame under prefix; without Frame.* of its own, the style's.
    FrameSpec frameAt(QByteArrayView prefix = "Frame.") const;
    // The item of the report's Styles that Style names; nullptr when none.
    const Component* styleItem() const;

    // ---- objects a running report's script made (engine/ScriptObjects.h)
    bool madeByScript() const { return m_madeByScript; }
    void setMadeByScript() { m_madeByScript = true; }
    // Scripts' Free: an object the script made leaves its owner and prints
    // no more (the run deletes it when it ends, so that what the script
    // still holds of it stays readable). The layout's own objects refuse
    // with ps::FunctionError.
    Q_INVOKABLE void Free();

    // Event attributes (OnBeforePrint="Memo1OnBeforePrint") in file order.
    QList<QPair<QByteArray, QString>> eventHandlers() const;

    // ---- groups of dotted properties, made on first use and owned here
    template <class G> G* group(QByteArrayView prefix) const
    {
        if (PropertyGroup* existing = findGroup(prefix))
            return static_cast<G*>(existing);
        return static_cast<G*>(addGroup(std::make_unique<G>(const_cast<Component*>(this), prefix.toByteArray())));
    }

    // ---- what the file held besides attributes and child elements
    std::vector<ExtraNode>& extraNodes() { return m_extraNodes; }
    const std::vector<ExtraNode>& extraNodes() const { return m_extraNodes; }

    // ---- where the object came from
    void setSource(SourcePtr source, qsizetype offset);
    const SourcePtr& source() const { return m_source; }
    qsizetype sourceOffset() const { return m_sourceOffset; }
    // The place of the element (and an attribute of it) for error messages.
    ErrorPlace errorPlace(const QString& attribute = {}) const;

    InheritanceInfo* inheritance() const { return m_inheritance.get(); }
    InheritanceInfo& ensureInheritance();
    void clearInheritance() { m_inheritance.reset(); }

private:
    PropertyGroup* findGroup(QByteArrayView prefix) const;
    PropertyGroup* addGroup(std::unique_ptr<PropertyGroup> group) const;

    QByteArray m_elementName;
    void touch();

    Attributes m_attributes;
    quint64 m_changeStamp = 0;
    bool m_madeByScript = false;
    std::vector<ExtraNode> m_extraNodes;
    SourcePtr m_source;
    qsizetype m_sourceOffset = -1;
    std::unique_ptr<InheritanceInfo> m_inheritance;
    mutable std::vector<std::unique_ptr<PropertyGroup>> m_groups;
};

}  // namespace rpt
