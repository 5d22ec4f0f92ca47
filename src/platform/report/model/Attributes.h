#pragma once
// The attributes of one element exactly as read: ordered name / raw-text
// pairs. Raw text is the escaped text between the quotes; values loaded from
// a file are views into the loaded document (which the object keeps alive),
// values set since are owned copies, marked changed.
//
// Costs: look-up by name O(n) over the element's attributes (a few dozen at
// most), exact spelling first, then without regard to case; set O(n).

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace rpt {

struct Attribute {
    QByteArray name;
    QByteArray raw;
    bool changed = false;  // set since loading
};

class Attributes {
public:
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const Attribute& at(int index) const { return m_items[size_t(index)]; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    int indexOf(QByteArrayView name) const;
    const QByteArray* find(QByteArrayView name) const;
    bool contains(QByteArrayView name) const { return indexOf(name) >= 0; }

    // Replaces the value in place (keeping the attribute's position and its
    // spelling in the file) or appends a new attribute at the end.
    void set(QByteArrayView name, QByteArray raw);
    bool remove(QByteArrayView name);

    // Loading: appends as read, unchanged.
    void reserve(int count) { m_items.reserve(size_t(count)); }
    void appendLoaded(QByteArray name, QByteArray raw) { m_items.push_back({std::move(name), std::move(raw), false}); }
    // Loading an overriding layout: replaces in place or appends, unchanged.
    void overlayLoaded(QByteArray name, QByteArray raw);
    void clear() { m_items.clear(); }

private:
    std::vector<Attribute> m_items;
};

}  // namespace rpt
