/*
 * Reads and writes an object's attributes as typed values, and works out what the object takes
 * from its style and parents. Typed getters parse the raw text on each call and give the fallback
 * when it is absent or unreadable. Typed setters first compare with the value already there and
 * pass a real change on to setRawAttribute(), which stamps the object before storing. Tree walks
 * through parentComponent() supply the rest: the report gives the file style and the Styles list,
 * the parents give the font.
 */
#include "platform/report/model/Component.h"

#include "platform/report/model/PropertyGroups.h"
#include "platform/report/model/Report.h"
#include "platform/script/Errors.h"

namespace rpt {

Component::Component(QObject* parent) : QObject(parent) {}

Component::~Component() = default;

QByteArray Component::rawAttribute(QByteArrayView name) const
{
    const QByteArray* raw = m_attributes.find(name);
    return raw ? *raw : QByteArray();
}

void Component::setRawAttribute(QByteArrayView name, QByteArray raw)
{
    touch();
    m_attributes.set(name, std::move(raw));
}

bool Component::removeAttribute(QByteArrayView name)
{
    // The stamp moves even when the attribute is absent and the result is false.
    touch();
    return m_attributes.remove(name);
}

void Component::touch()
{
    static quint64 counter = 0;  // UI thread only, as the objects are
    // The first stamp is 1, so 0 means no change since construction. Attributes filled through
    // attributesForLoading() do not pass here and get no stamp.
    m_changeStamp = ++counter;
    // An item of a list (a style of the report's Styles) changes its list
    // too, so whoever reads the list sees the change in the list's stamp.
    for (Component* list = parentComponent(); list && list->isListElement(); list = list->parentComponent())
        list->m_changeStamp = m_changeStamp;
}

QString Component::attrText(QByteArrayView name, const QString& fallback) const
{
    const QByteArray* raw = m_attributes.find(name);
    return raw ? attrtext::decode(*raw) : fallback;
}

double Component::attrNumber(QByteArrayView name, double fallback) const
{
    const QByteArray* raw = m_attributes.find(name);
    return raw ? attrtext::parseNumber(*raw).value_or(fallback) : fallback;
}

qint64 Component::attrInteger(QByteArrayView name, qint64 fallback) const
{
    const QByteArray* raw = m_attributes.find(name);
    return raw ? attrtext::parseInteger(*raw).value_or(fallback) : fallback;
}

bool Component::attrBool(QByteArrayView name, bool fallback) const
{
    const QByteArray* raw = m_attributes.find(name);
    return raw ? attrtext::parseBoolean(*raw).value_or(fallback) : fallback;
}

Color Component::attrColor(QByteArrayView name, Color fallback) const
{
    const QByteArray* raw = m_attributes.find(name);
    return raw ? Color::parse(*raw).value_or(fallback) : fallback;
}

// Tries the exact word, then the word without regard to case, then a number. For HAlign,
// "haCenter", "hacenter" and "2" all give 2.
int Component::attrEnum(QByteArrayView name, const QMetaEnum& meta, int fallback) const
{
    const QByteArray* raw = m_attributes.find(name);
    if (!raw)
        return fallback;
    QByteArray word = raw->trimmed();
    bool ok = false;
    int value = meta.keyToValue(word.constData(), &ok);
    if (ok)
        return value;
    for (int i = 0; i < meta.keyCount(); ++i)
        if (word.compare(meta.key(i), Qt::CaseInsensitive) == 0)
            return meta.value(i);
    // The number is not checked against the enumeration, so "9" comes back as 9 even where no word
    // has that value.
    auto number = attrtext::parseInteger(word);
    return number ? int(*number) : fallback;
}

int Component::attrMask(QByteArrayView name, const QMetaEnum& meta, int fallback) const
{
    const QByteArray* raw = m_attributes.find(name);
    if (!raw)
        return fallback;
    QByteArray text = raw->trimmed();
    if (!text.startsWith('['))
        return int(attrtext::parseInteger(text).value_or(fallback));
    int mask = 0;
    // The brackets are cut off and the words' bits joined: "[ftLeft,ftTop]" gives 1 | 4 = 5.
    // Unknown words add nothing, and "[]" gives 0, not the fallback.
    for (const QByteArray& word : text.mid(1, text.size() - 2).split(',')) {
        bool ok = false;
        int bit = meta.keyToValue(word.trimmed().constData(), &ok);
        if (ok)
            mask |= bit;
    }
    return mask;
}

void Component::setAttrText(QByteArrayView name, const QString& value)
{
    const QByteArray* raw = m_attributes.find(name);
    // Only an attribute that exists can count as equal. Setting an absent one to the getter's
    // default still writes it.
    if (raw && attrtext::decode(*raw) == value)
        return;
    setRawAttribute(name, attrtext::encode(value, fileStyle().encoding));
}

void Component::setAttrNumber(QByteArrayView name, double value)
{
    const QByteArray* raw = m_attributes.find(name);
    // Unreadable text parses to an empty optional, which equals no number, so it is replaced.
    if (raw && attrtext::parseNumber(*raw) == value)
        return;
    char separator = fileStyle().decimalSeparator;
    // The separator already in the attribute wins over the file's: "1,5" set to 2.5 becomes "2,5"
    // even where the file style has a point.
    if (raw && attrtext::decimalSeparatorOf(*raw))
        separator = attrtext::decimalSeparatorOf(*raw);
    setRawAttribute(name, attrtext::formatNumber(value, separator));
}

void Component::setAttrInteger(QByteArrayView name, qint64 value)
{
    const QByteArray* raw = m_attributes.find(name);
    if (raw && attrtext::parseInteger(*raw) == value)
        return;
    setRawAttribute(name, attrtext::formatInteger(value));
}

void Component::setAttrBool(QByteArrayView name, bool value)
{
    const QByteArray* raw = m_attributes.find(name);
    if (raw && attrtext::parseBoolean(*raw) == value)
        return;
    setRawAttribute(name, attrtext::formatBoolean(value));
}

void Component::setAttrColor(QByteArrayView name, Color value)
{
    const QByteArray* raw = m_attributes.find(name);
    if (raw && Color::parse(*raw) == value)
        return;
    // A changed colour is written as an integer, whatever form the old text had.
    setRawAttribute(name, attrtext::formatInteger(value.value()));
}

void Component::setAttrEnum(QByteArrayView name, const QMetaEnum& meta, int value)
{
    // The fallback ~value differs from value in every bit, so unreadable text can't pass for
    // equal: for 2 it is -3.
    if (m_attributes.contains(name) && attrEnum(name, meta, ~value) == value)
        return;
    // A value without a word is written as a number, which attrEnum() reads back.
    const char* key = meta.valueToKey(value);
    setRawAttribute(name, key ? QByteArray(key) : attrtext::formatInteger(value));
}

void Component::setAttrMask(QByteArrayView name, const QMetaEnum& meta, int value)
{
    const QByteArray* raw = m_attributes.find(name);
    if (raw && attrMask(name, meta, ~value) == value)
        return;
    // A new attribute or one holding a number gets a number; only text that is already a set stays
    // a set.
    if (!raw || !raw->trimmed().startsWith('[')) {
        setRawAttribute(name, attrtext::formatInteger(value));
        return;
    }
    QByteArrayList words;
    // Any shared bit selects a word, so the enumeration must have one bit per word. For FrameSide,
    // 5 gives "[ftLeft,ftTop]" and 0 gives "[]".
    for (int i = 0; i < meta.keyCount(); ++i)
        if (value & meta.value(i))
            words.push_back(meta.key(i));
    setRawAttribute(name, '[' + words.join(',') + ']');
}

FileStyle Component::fileStyle() const
{
    Report* owner = report();
    return owner ? owner->fileStyle() : FileStyle();
}

Component* Component::parentComponent() const
{
    return qobject_cast<Component*>(parent());
}

Report* Component::report() const
{
    // Climbs to the topmost Component. The result is nullptr when that is not a Report, as for an
    // object not yet placed in one or already freed by a script.
    const Component* c = this;
    while (c->parentComponent())
        c = c->parentComponent();
    return qobject_cast<Report*>(const_cast<Component*>(c));
}

bool Component::hasName(const QString& name) const
{
    // An object without a Name attribute matches only the empty name.
    const QByteArrayView raw = m_attributes.peek("Name");
    if (raw.isNull())
        return name.isEmpty();
    // Text that needs no decoding is compared where it lies, which keeps findObject() cheap as it
    // tests object after object.
    if (!attrtext::needsDecoding(raw))
        return QLatin1StringView(raw.data(), raw.size()).compare(name, Qt::CaseInsensitive) == 0;
    return attrtext::decode(raw).compare(name, Qt::CaseInsensitive) == 0;
}

Component* Component::findObject(const QString& name) const
{
    // The object itself is tested before its children, so of several objects with the same name
    // the first in file order wins. List elements are skipped with all below them, except when the
    // search starts at one.
    if (hasName(name))
        return const_cast<Component*>(this);
    for (Component* child : childComponents())
        if (!child->isListElement())
            if (Component* found = child->findObject(name))
                return found;
    return nullptr;
}

QList<Component*> Component::allObjects() const
{
    // Each object stands before its own children. List elements are included, unlike in
    // findObject().
    QList<Component*> result;
    for (Component* child : childComponents()) {
        result.push_back(child);
        result += child->allObjects();
    }
    return result;
}

void Component::setName(const QString& name)
{
    setAttrText("Name", name);
    setObjectName(name);
}

void Component::SetBounds(double left, double top, double width, double height)
{
    setLeft(left);
    setTop(top);
    setWidth(width);
    setHeight(height);
}

void Component::Free()
{
    if (!m_madeByScript)
        throw ps::FunctionError(
            QStringLiteral("%1: Free: only objects the script made can be freed, not those of the layout").arg(name()));
    // Only the tie to the tree is cut, nothing is deleted here. From now on report() gives
    // nullptr, so styles are no longer found and new values use the default FileStyle.
    setParent(nullptr);
}

namespace {

// Applies the Font.* attributes under prefix that source sets.
void applyFont(const Component& source, QByteArrayView prefix, FontSpec& font)
{
    // Each part falls back to what font already holds, which lets effectiveFont() lay several
    // sources over one another.
    auto key = [&](const char* part) { return prefix.toByteArray() + part; };
    if (const QByteArray* raw = source.attributes().find(key("Name")))
        font.name = attrtext::decode(*raw);
    // Height wins when both are set; Size counts only without it and is converted from points.
    if (const QByteArray* raw = source.attributes().find(key("Height")))
        font.height = units::clampedFontHeight(double(attrtext::parseInteger(*raw).value_or(font.height)));
    else if (const QByteArray* size = source.attributes().find(key("Size")))
        font.height = units::pointsToFontHeight(attrtext::parseNumber(*size).value_or(font.pointSize()));
    font.color = source.attrColor(key("Color"), font.color);
    font.style = source.attrMask(key("Style"), QMetaEnum::fromType<FontStyleBit>(), font.style);
    font.charset = int(source.attrInteger(key("Charset"), font.charset));
}

bool hasAttributeUnder(const Component& object, QByteArrayView prefix)
{
    for (const Attribute& a : object.attributes())
        if (a.name.startsWith(prefix))
            return true;
    return false;
}

}  // namespace

const Component* Component::styleItem() const
{
    // The report is looked up only when a Style is set. Names compare without regard to case, and
    // the first matching item wins.
    const QByteArray* styleName = m_attributes.find("Style");
    Report* owner = styleName ? report() : nullptr;
    const Component* styles = owner ? owner->listElement("Styles") : nullptr;
    if (!styles)
        return nullptr;
    const QString name = attrtext::decode(*styleName);
    for (Component* item : styles->childComponents())
        if (item->attrText("Name").compare(name, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

FontSpec Component::effectiveFont(QByteArrayView prefix) const
{
    FontSpec font;
    // Later layers win: parent, then style, then own attributes. With Arial 10 pt from the parent,
    // fsBold from the style and a Font.Size of 12 here, the result is Arial 12 pt bold.
    // ParentFont=False stops the climb but not the style.
    if (prefix == "Font.") {
        Component* parent = parentComponent();
        if (parent && attrBool("ParentFont", true))
            font = parent->effectiveFont("Font.");
        if (const Component* style = styleItem())
            applyFont(*style, "Font.", font);
    } else {
        // Any other prefix, such as "Highlight.Font.", starts from the object's complete normal
        // font and changes only the parts it sets.
        font = effectiveFont("Font.");
    }
    applyFont(*this, prefix, font);
    return font;
}

FrameSpec Component::frameAt(QByteArrayView prefix) const
{
    const Component* source = this;
    // Frames are taken whole, not part by part as fonts are: a single Frame.Width on the object
    // means that nothing comes from the style.
    if (prefix == "Frame." && !hasAttributeUnder(*this, prefix))
        if (const Component* style = styleItem())
            source = style;
    auto key = [&](const char* part) { return prefix.toByteArray() + part; };
    FrameSpec frame;
    frame.sides = source->attrMask(key("Typ"), QMetaEnum::fromType<FrameSide>(), 0);
    frame.width = source->attrNumber(key("Width"), frame.width);
    frame.color = source->attrColor(key("Color"), frame.color);
    frame.style = source->attrEnum(key("Style"), frame.style);
    frame.dropShadow = source->attrBool(key("DropShadow"), false);
    frame.shadowWidth = source->attrNumber(key("ShadowWidth"), frame.shadowWidth);
    frame.shadowColor = source->attrColor(key("ShadowColor"), frame.shadowColor);
    return frame;
}

QList<QPair<QByteArray, QString>> Component::eventHandlers() const
{
    QList<QPair<QByteArray, QString>> result;
    for (const Attribute& a : m_attributes)
        if (a.name.size() > 2 && a.name.startsWith("On") && QChar::isUpper(a.name.at(2)))
            result.push_back({a.name, attrtext::decode(a.raw)});
    return result;
}

void Component::setSource(SourcePtr source, qsizetype offset)
{
    m_source = std::move(source);
    m_sourceOffset = offset;
}

ErrorPlace Component::errorPlace(const QString& attribute) const
{
    ErrorPlace place;
    place.element = QString::fromUtf8(m_elementName);
    place.objectName = name();
    place.attribute = attribute;
    if (m_source) {
        place.file = m_source->fileName();
        qsizetype offset = m_sourceOffset;
        // The attribute is located by the address of its raw text. A value no longer lying in the
        // source's text gives a negative offset, and the element's own place is used.
        if (const QByteArray* raw = attribute.isEmpty() ? nullptr : m_attributes.find(attribute.toUtf8()))
            if (qsizetype at = m_source->offsetOf(raw->constData()); at >= 0)
                offset = at;
        // With no known offset, line and column keep their defaults.
        if (offset >= 0)
            std::tie(place.line, place.column) = m_source->lineAndColumn(offset);
    }
    return place;
}

InheritanceInfo& Component::ensureInheritance()
{
    if (!m_inheritance)
        m_inheritance = std::make_unique<InheritanceInfo>();
    return *m_inheritance;
}

PropertyGroup* Component::findGroup(QByteArrayView prefix) const
{
    // group() casts the result to the type it is asked for without a check, so a prefix must go
    // with the same group class in every call on an object.
    for (const auto& g : m_groups)
        if (g->prefix() == prefix)
            return g.get();
    return nullptr;
}

PropertyGroup* Component::addGroup(std::unique_ptr<PropertyGroup> group) const
{
    // The vector owns the group through a pointer, so the address handed out stays valid when the
    // vector grows.
    m_groups.push_back(std::move(group));
    return m_groups.back().get();
}

}  // namespace rpt
