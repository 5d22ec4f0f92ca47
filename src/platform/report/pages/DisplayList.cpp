/*
 * Gives equal fonts, pens and brushes one shared index and gathers a page's texts in one pool.
 * Interning looks the key up and, when it is new, appends the value and remembers its position;
 * nothing here removes entries, so indexes handed out earlier keep their meaning.
 */
#include "platform/report/pages/DisplayList.h"

namespace rpt {

size_t qHash(const FontKey& key, size_t seed)
{
    return qHashMulti(seed, key.family, key.pointSize, key.bold, key.italic, key.underline, key.strikeOut);
}

size_t qHash(const PenKey& key, size_t seed)
{
    return qHashMulti(seed, key.color, key.width, int(key.style));
}

size_t qHash(const BrushKey& key, size_t seed)
{
    return qHashMulti(seed, key.color, key.endColor, int(key.gradient));
}

namespace {

template <typename Key, typename Value>
int Intern(QVector<Value>& values, QHash<Key, int>& index, const Key& key, const Value& value)
{
    const auto found = index.constFind(key);
    if (found != index.cend())
        return found.value();
    values.append(value);
    index.insert(key, values.size() - 1);
    return values.size() - 1;
}

}  // namespace

int ResourceTable::font(const FontKey& key)
{
    return Intern(m_fonts, m_fontIndex, key, key);
}

int ResourceTable::pen(const PenKey& key)
{
    return Intern(m_pens, m_penIndex, key, key);
}

int ResourceTable::brush(const BrushKey& key)
{
    BrushKey normal = key;
    // A plain fill ignores endColor, so it is set to color first; otherwise two plain reds with
    // different endColor values would become two brushes.
    if (normal.gradient == Gradient::None)
        normal.endColor = normal.color;
    return Intern(m_brushes, m_brushIndex, normal, normal);
}

void PreparedPage::setText(DisplayItem& item, QStringView text)
{
    // The offset is taken before the append, as the old end of the pool: with 5 characters in it,
    // the next text starts at 5.
    item.textOffset = std::uint32_t(texts.size());
    item.textLength = std::uint32_t(text.size());
    texts.append(text);
}

qint64 PreparedPage::bytes() const
{
    return qint64(sizeof(PreparedPage)) + qint64(items.capacity() * sizeof(DisplayItem)) + qint64(texts.capacity()) * 2;
}

}  // namespace rpt
