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
#include <QList>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
    // Looked up with views of the file's text, without copying the name.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;
    Map m_entries;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> m_lowerCase;  // lower case -> registered
};

// Registers the classes of this library; global() calls it once.
void registerBuiltinClasses(ClassRegistry& registry);

}  // namespace rpt
