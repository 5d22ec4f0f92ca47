/*
 * Leaves an element's attributes in the parsed document until the list is needed, then turns them
 * into name and raw-text pairs. borrow() only notes the element; the first call of items() fills
 * the list, and look-ups and changes by name go through it. peek() alone reads the element
 * directly and leaves it borrowed.
 */
#include "platform/report/model/Attributes.h"

#include <cstring>
#include <pugixml.hpp>

namespace rpt {

namespace {

QByteArray viewOf(const char* text)
{
    return QByteArray::fromRawData(text, qsizetype(std::strlen(text)));
}

}  // namespace

const std::vector<Attribute>& Attributes::items() const
{
    if (m_borrowed) {
        pugi::xml_node node(m_borrowed);
        // Cleared so that the list is filled once; later calls return it as it stands, with any
        // changes made since.
        m_borrowed = nullptr;
        m_items.clear();
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            m_items.push_back({viewOf(a.name()), viewOf(a.value()), false});
    }
    return m_items;
}

void Attributes::borrow(pugi::xml_node_struct* element)
{
    m_items.clear();
    m_borrowed = element;
}

QByteArrayView Attributes::peek(const char* name) const
{
    if (!m_borrowed) {
        // Once the list has been read its values may differ from the document's, so the list
        // answers.
        const QByteArray* raw = find(name);
        return raw ? QByteArrayView(*raw) : QByteArrayView();
    }
    pugi::xml_attribute a = pugi::xml_node(m_borrowed).attribute(name);
    return a ? QByteArrayView(a.value()) : QByteArrayView();
}

int Attributes::indexOf(QByteArrayView name) const
{
    const std::vector<Attribute>& all = items();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name)
            return int(i);
    for (size_t i = 0; i < all.size(); ++i)
        if (QByteArrayView(all[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const QByteArray* Attributes::find(QByteArrayView name) const
{
    int i = indexOf(name);
    return i < 0 ? nullptr : &items()[size_t(i)].raw;
}

void Attributes::set(QByteArrayView name, QByteArray raw)
{
    int i = indexOf(name);
    if (i < 0) {
        // The name is copied because the caller's bytes may not outlive this call.
        items().push_back({name.toByteArray(), std::move(raw), true});
        return;
    }
    Attribute& item = items()[size_t(i)];
    // An equal value leaves the changed mark as it was.
    if (item.raw == raw)
        return;
    item.raw = std::move(raw);
    item.changed = true;
}

void Attributes::overlayLoaded(QByteArray name, QByteArray raw)
{
    int i = indexOf(name);
    if (i < 0)
        items().push_back({std::move(name), std::move(raw), false});
    else
        items()[size_t(i)].raw = std::move(raw);
}

bool Attributes::remove(QByteArrayView name)
{
    int i = indexOf(name);
    if (i < 0)
        return false;
    items().erase(items().begin() + i);
    return true;
}

void Attributes::clear()
{
    // Without this the next items() call would refill the list from the element.
    m_borrowed = nullptr;
    m_items.clear();
}

}  // namespace rpt
