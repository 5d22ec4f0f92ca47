#pragma once
// The classes scripts name: in casts (TfrxMemoView(Sender)), after "is"
// (Sender is TfrxMemoView) and with Create (TStringList.Create,
// TfrxShapeView.Create(Page1)). A class name the compiler finds neither
// among the script's names nor here is a compile error "Unknown class: 'X'"
// at its line and column (after "is" and before ".Create"); a one-argument
// call of an unknown name is an undeclared identifier. Type names in
// declarations (var M: TfrxMemoView) are not checked: every declared class
// holds a value of any type, as do the engine's enumeration and set types
// (TColor, TfrxFrameTypes) that layouts declare.
//
// The global registry (ClassRegistry::global()) holds:
//   TObject, TPersistent, TComponent   any host object
//   TStrings, TStringList              string lists; Create makes an empty list of the script's own
//   Exception                          Create(Message) gives the message that "raise" reports
// The report engine adds its classes there (or an interpreter its own, see
// Interpreter::addClass), each with the QMetaObject of the Qt class that
// stands for it and, where scripts may make one, a constructor:
//
//   ps::ClassRegistry::global().add(ps::ScriptClass("TfrxShapeView", &rpt::ShapeView::staticMetaObject,
//       [](ps::Args a) { return ps::Value::object(rpt::ShapeView::create(a[0].toObject())); }, 1, 1));
//
// Owners as in the function list: setOwner(lib) ... add ... setOwner(nullptr),
// later removeOwned(lib); of several classes with one name the one added
// last counts. Costs: find O(1); "is" walks the object's class chain; a cast
// costs nothing at run time (classes are not checked, as in the classic
// language's hard casts); Create costs what the constructor does.
// UI thread only.

#include "platform/script/OwnedEntries.h"
#include "platform/script/Value.h"

#include <functional>

namespace ps {

struct ScriptClass {
    // Called with the arguments of Create (their number already checked);
    // returns the new object (Value::object) or value. Errors as in function
    // handlers: ps::FunctionError keeps its text, other exceptions get the line.
    using Constructor = std::function<Value(Args args)>;

    ScriptClass(QString className, const QMetaObject* classMetaObject, Constructor constructor = {},
                int minArguments = 0, int maxArguments = 0)
        : name(std::move(className)), metaObject(classMetaObject), create(std::move(constructor)),
          minArgs(minArguments), maxArgs(maxArguments)
    {
    }

    QString name;
    // The Qt class whose objects (and those of classes inheriting it) are of
    // this class for "is"; null for classes without host objects.
    const QMetaObject* metaObject = nullptr;
    Constructor create;  // empty: scripts cannot make one ("Create" is a compile error)
    int minArgs = 0;     // of Create
    int maxArgs = 0;
    // Replaces the metaObject test of "is" (the string-list classes).
    std::function<bool(const Value&)> isInstance;
    const void* owner = nullptr;

    bool hasInstance(const Value& v) const;
};

class ClassRegistry {
public:
    // The process-wide registry with the built-in classes listed above.
    static ClassRegistry& global();

    ClassRegistry() = default;
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    void setOwner(const void* owner) { m_owner = owner; }
    void add(ScriptClass cls);
    void removeOwned(const void* owner) { m_classes.removeOwned(owner); }
    // The class of that name (case-insensitive); null if none.
    std::shared_ptr<const ScriptClass> find(const QString& name) const { return m_classes.find(name); }

private:
    OwnedEntries<ScriptClass> m_classes;
    const void* m_owner = nullptr;
};

// Adds the built-in classes to registry (done once for the global one).
void registerStandardClasses(ClassRegistry& registry);

}  // namespace ps
