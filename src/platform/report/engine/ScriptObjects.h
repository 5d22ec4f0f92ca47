#pragma once
// The objects a report's script makes while the report runs:
//
//   S := TfrxShapeView.Create(MasterData1);
//   S.SetBounds(0, 0, 100, 20);
//   S.Color := clYellow;
//
// Every class of views, bands and dialog controls gets a constructor
// Create(AOwner) for the run's interpreter. The new object is the last child
// of its owner (views in a band or on a page, bands on a report page,
// dialog controls on a dialog page or in another control), with a name no
// object of the report has (Shape1, Memo3, ...; a script may set another),
// and prints as an object of the layout does: the engine reads a band's
// objects when it prints the band. Bands made so print only through
// Engine.ShowBand; the page's band walk is laid out before the run.
//
// The objects belong to the run, not to the layout: they stay where they
// were made for the rest of the run (both passes of a two-pass run, as the
// script's variables do) and are deleted when the run ends, so the layout
// is as it was and saves back unchanged. Free (Component::Free) takes one
// out of its owner at once. Until the run ends every made object stays in
// memory, so a value of the script that still holds one never reads freed
// memory.
//
// Costs: a name O(1) (the report's names are collected at the first
// Create); each Create asks the run's memory budget, so a script that makes
// objects without end stops at the limit. UI thread only.

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace ps {
class Interpreter;
}

namespace rpt {
class Component;
class Report;
}  // namespace rpt

namespace rpt::engine {

class MemoryBudget;

class ScriptObjects {
public:
    ScriptObjects(Report& report, const MemoryBudget& memory) : m_report(report), m_memory(memory) {}
    ~ScriptObjects();
    ScriptObjects(const ScriptObjects&) = delete;
    ScriptObjects& operator=(const ScriptObjects&) = delete;

    // The report's classes for interpreter (casts, "is"), each class of
    // views, bands and dialog controls with its constructor Create(AOwner).
    void addClasses(ps::Interpreter& interpreter);
    // A new object of the element's class as the last child of owner;
    // throws ps::FunctionError when the owner cannot hold it.
    Component& make(const QByteArray& element, QObject* owner);
    // Deletes every object made (also done by the destructor).
    void removeAll();

private:
    QString newName(const QByteArray& element);
    // The made objects that still exist.
    std::vector<Component*> alive() const;

    Report& m_report;
    const MemoryBudget& m_memory;
    std::vector<QPointer<Component>> m_made;
    QSet<QString> m_names;  // lower case: the report's names and those given here
    bool m_namesKnown = false;
    QHash<QString, int> m_lastNumber;  // by prefix
};

}  // namespace rpt::engine
