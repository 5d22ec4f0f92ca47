#pragma once
// Which class stands for which element name. Every element of a report file
// is made through this registry; an element nobody registered becomes a
// GenericObject. The built-in classes (report, pages, bands, views, dialog
// controls, the lists) are there from the start; add-ons register their own
// (data components, the selection control, further dialog controls) before
// reports load, and may replace a built-in one.
//
// Element names are matched exactly, then without regard to case; the object
// keeps the spelling of its file. Look-up O(1). UI thread only.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

namespace rpt {

class Component;

enum class ClassCategory { Report, Page, Band, View, DialogControl, DataComponent, List, Other };

class ClassRegistry {
public:
    using Factory = std::function<Component*()>;

    struct Entry {
        QByteArray elementName;
        ClassCategory category = ClassCategory::Other;
        Factory create;
    };

    // The process-wide registry, with the built-in classes.
    static ClassRegistry& global();

    void add(const QByteArray& elementName, ClassCategory category, Factory factory);
    template <class T> void add(const QByteArray& elementName, ClassCategory category)
    {
        add(elementName, category, [] { return new T(); });
    }
    void remove(const QByteArray& elementName);

    const Entry* find(QByteArrayView elementName) const;
    // A new object for the element (a GenericObject when nobody registered
    // it), its element name set; never nullptr.
    Component* create(const QByteArray& elementName) const;
    QList<QByteArray> elementNames() const;

private:
    QHash<QByteArray, Entry> m_entries;
    QHash<QByteArray, QByteArray> m_lowerCase;  // lower-case name -> registered name
};

// Registers the classes of this library; global() calls it once.
void registerBuiltinClasses(ClassRegistry& registry);

}  // namespace rpt
