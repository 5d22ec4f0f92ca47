#include "platform/report/model/Attributes.h"

namespace rpt {

int Attributes::indexOf(QByteArrayView name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].name == name)
            return int(i);
    for (size_t i = 0; i < m_items.size(); ++i)
        if (QByteArrayView(m_items[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const QByteArray* Attributes::find(QByteArrayView name) const
{
    int i = indexOf(name);
    return i < 0 ? nullptr : &m_items[size_t(i)].raw;
}

void Attributes::set(QByteArrayView name, QByteArray raw)
{
    int i = indexOf(name);
    if (i < 0) {
        m_items.push_back({name.toByteArray(), std::move(raw), true});
        return;
    }
    Attribute& item = m_items[size_t(i)];
    if (item.raw == raw)
        return;
    item.raw = std::move(raw);
    item.changed = true;
}

void Attributes::overlayLoaded(QByteArray name, QByteArray raw)
{
    int i = indexOf(name);
    if (i < 0)
        m_items.push_back({std::move(name), std::move(raw), false});
    else
        m_items[size_t(i)].raw = std::move(raw);
}

bool Attributes::remove(QByteArrayView name)
{
    int i = indexOf(name);
    if (i < 0)
        return false;
    m_items.erase(m_items.begin() + i);
    return true;
}

}  // namespace rpt
