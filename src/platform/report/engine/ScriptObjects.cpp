/*
 * Lets report scripts create views, bands and dialog controls, and removes them again.
 * addClasses() registers the report's classes with the interpreter and gives those that scripts
 * may make a constructor ending in make(). That checks the owner, hangs the new object under it
 * with an unused name and records it in m_made. removeAll(), which the destructor calls too, takes
 * the recorded objects out of their owners before deleting them.
 */
#include "platform/report/engine/ScriptObjects.h"

#include "platform/report/engine/MemoryBudget.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/ClassRegistry.h"
#include "platform/report/model/DialogControls.h"
#include "platform/report/model/Pages.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/Views.h"
#include "platform/script/Errors.h"
#include "platform/script/Interpreter.h"

namespace rpt::engine {

namespace {

// Whether owner may hold an object of the category, and what it should be otherwise.
bool ownerFits(ClassCategory category, const QObject* owner, QString& expected)
{
    // Expected is filled in whether or not the owner fits, for the message in make(). A null owner
    // fails each of the casts, so nil is refused.
    switch (category) {
    case ClassCategory::View:
        expected = QStringLiteral("a band or a report page");
        return qobject_cast<const Band*>(owner) || qobject_cast<const ReportPage*>(owner);
    case ClassCategory::Band:
        expected = QStringLiteral("a report page");
        return qobject_cast<const ReportPage*>(owner);
    case ClassCategory::DialogControl:
        expected = QStringLiteral("a dialog page or a dialog control");
        return qobject_cast<const DialogPage*>(owner) || qobject_cast<const DialogControl*>(owner);
    default:
        return false;
    }
}

bool scriptsMake(ClassCategory category)
{
    return category == ClassCategory::View || category == ClassCategory::Band ||
           category == ClassCategory::DialogControl;
}

// Takes objects out of their owners. Qt finds a child in its parent's list
// by a linear search and closes the gap by moving the children after it:
// one at a time, n objects of one owner would cost O(n²). Taking every
// child of an owner out from the front (O(1) each in Qt's lists) and
// putting back those that stay, in their order, costs O(children).
void detach(const std::vector<Component*>& objects)
{
    QSet<const QObject*> leaving;
    QSet<QObject*> seen;
    std::vector<QObject*> owners;
    for (Component* object : objects) {
        leaving.insert(object);
        if (QObject* owner = object->parent(); owner && !seen.contains(owner)) {
            seen.insert(owner);
            owners.push_back(owner);
        }
    }
    for (QObject* owner : owners) {
        // A copy, since setParent() changes the owner's own list while the loops run.
        const QObjectList children = owner->children();
        for (QObject* child : children)
            child->setParent(nullptr);
        for (QObject* child : children)
            if (!leaving.contains(child))
                child->setParent(owner);
    }
}

QString describe(const QObject* object)
{
    if (!object)
        return QStringLiteral("nil");
    if (const auto* component = qobject_cast<const Component*>(object))
        return QStringLiteral("%1 (%2)").arg(component->name(), QString::fromLatin1(component->elementName()));
    return QString::fromLatin1(object->metaObject()->className());
}

}  // namespace

ScriptObjects::~ScriptObjects()
{
    removeAll();
}

// The report's classes for casts and "is" (TfrxMemoView(Sender)) with the
// base classes layouts name, and the constructors of those scripts make.
void ScriptObjects::addClasses(ps::Interpreter& interpreter)
{
    const ClassRegistry& registry = ClassRegistry::global();
    for (const QByteArray& element : registry.elementNames()) {
        const ClassRegistry::Entry* entry = registry.find(element);
        if (!entry || !entry->create || !element.startsWith("Tfrx"))
            continue;
        // Made only to read its class, and freed at the end of the pass.
        std::unique_ptr<Component> sample(entry->create());
        ps::ScriptClass cls{QString::fromLatin1(element), sample->metaObject()};
        if (scriptsMake(entry->category)) {
            // The constructor keeps a pointer to this object, so scripts must not call it once
            // this object is gone. The element name is captured by value, as it is needed long
            // after the loop.
            cls.create = [this, element](ps::Args args) {
                return ps::Value::object(&make(element, args[0].toObject()));
            };
            // Exactly one argument, the owner, so args[0] above is there.
            cls.minArgs = cls.maxArgs = 1;
        }
        interpreter.addClass(std::move(cls));
    }
    // These names serve for casts and tests only and have no constructor. Several stand for the
    // same class: TfrxStretcheable is View, just as TfrxView is.
    const std::pair<const char*, const QMetaObject*> bases[] = {
        {"TfrxComponent", &Component::staticMetaObject},
        {"TfrxReportComponent", &Component::staticMetaObject},
        {"TfrxView", &View::staticMetaObject},
        {"TfrxCustomMemoView", &MemoView::staticMetaObject},
        {"TfrxBand", &Band::staticMetaObject},
        {"TfrxDataBand", &DataBand::staticMetaObject},
        {"TfrxPage", &Page::staticMetaObject},
        {"TfrxStretcheable", &View::staticMetaObject},
        {"TfrxDialogControl", &Component::staticMetaObject},
    };
    for (const auto& [name, meta] : bases)
        interpreter.addClass(ps::ScriptClass{QString::fromLatin1(name), meta});
}

Component& ScriptObjects::make(const QByteArray& element, QObject* owner)
{
    const ClassRegistry::Entry* entry = ClassRegistry::global().find(element);
    QString expected;
    if (!entry || !ownerFits(entry->category, owner, expected))
        throw ps::FunctionError(QStringLiteral("%1.Create: the owner must be %2, not %3")
                                    .arg(QString::fromLatin1(element), expected, describe(owner)));
    // Checked before the object exists, so nothing has to be undone if this throws.
    m_memory.check(QStringLiteral("objects made by the script"));
    Component* object = ClassRegistry::global().create(element);
    object->setMadeByScript();
    m_made.emplace_back(object);
    object->setParent(owner);
    object->setName(newName(element));
    return *object;
}

// Builds the name from the element and the next free number: TfrxMemoView becomes Memo, and with
// Memo1 to Memo3 taken the result is Memo4. Names are compared without regard to case.
QString ScriptObjects::newName(const QByteArray& element)
{
    // The report is searched only for the first name; after that the names given out here are
    // added one by one.
    if (!m_namesKnown) {
        for (const Component* object : m_report.allObjects())
            m_names.insert(object->name().toLower());
        m_namesKnown = true;
    }
    QString prefix = QString::fromLatin1(element);
    if (prefix.startsWith(QLatin1String("Tfrx")))
        prefix = prefix.mid(4);
    // The length check keeps a name that is just "View" from becoming empty.
    if (prefix.endsWith(QLatin1String("View")) && prefix.size() > 4)
        prefix.chop(4);
    // Remembers the last number per prefix, so making many objects of one kind does not try all
    // numbers from 1 again. removeAll() leaves it as it is, and later names go on from there.
    int& last = m_lastNumber[prefix];
    QString name;
    do
        name = prefix + QString::number(++last);
    while (m_names.contains(name.toLower()));
    m_names.insert(name.toLower());
    return name;
}

std::vector<Component*> ScriptObjects::alive() const
{
    std::vector<Component*> objects;
    // Entries that have become null are passed over, so callers get only objects that still exist.
    for (Component* object : m_made)
        if (object)
            objects.push_back(object);
    return objects;
}

void ScriptObjects::removeAll()
{
    // Deleting a QObject deletes its children too. If a band and a memo on it were both made by
    // the script, deleting the band first would leave the memo's pointer in this list dangling, so
    // all are detached beforehand.
    const std::vector<Component*> objects = alive();
    detach(objects);  // then none holds another
    for (Component* object : objects)
        delete object;
    // With the list empty, a second call, such as the destructor's, finds nothing to delete.
    m_made.clear();
}

}  // namespace rpt::engine
