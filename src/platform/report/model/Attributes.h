#pragma once
// The attributes of one element exactly as read: ordered name / raw-text
// pairs. Raw text is the escaped text between the quotes; values loaded from
// a file are views into the loaded document (which the object keeps alive),
// values set since are owned copies, marked changed.
//
// A loaded element's attributes stay in the parsed document until first
// used (borrow): loading costs nothing per attribute, and reading a report's
// two catalogue attributes touches no other object.
//
// Costs: the first use O(n) over the element's attributes; look-up by name
// O(n) (a few dozen at most), exact spelling first, then without regard to
// case; set O(n).

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace rpt {

struct Attribute {
    QByteArray name;
    QByteArray raw;
    bool changed = false;  // set since loading
};

class Attributes {
public:
    int size() const { return int(items().size()); }
    bool isEmpty() const { return items().empty(); }
    const Attribute& at(int index) const { return items()[size_t(index)]; }
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }

    int indexOf(QByteArrayView name) const;
    const QByteArray* find(QByteArrayView name) const;
    bool contains(QByteArrayView name) const { return indexOf(name) >= 0; }

    // Replaces the value in place (keeping the attribute's position and its
    // spelling in the file) or appends a new attribute at the end.
    void set(QByteArrayView name, QByteArray raw);
    bool remove(QByteArrayView name);
    void clear();

    // Loading: the attributes of a parsed element, read on first use.
    void borrow(pugi::xml_node_struct* element);
    // Loading: one attribute's raw text (exact name) without reading the others.
    QByteArrayView peek(const char* name) const;
    // Loading an overriding layout: replaces in place or appends, unchanged.
    void overlayLoaded(QByteArray name, QByteArray raw);

private:
    const std::vector<Attribute>& items() const;
    std::vector<Attribute>& items() { return const_cast<std::vector<Attribute>&>(std::as_const(*this).items()); }

    mutable pugi::xml_node_struct* m_borrowed = nullptr;
    mutable std::vector<Attribute> m_items;
};

}  // namespace rpt
