#pragma once
// Names the host knows only at run time.
//
// Report scripts and expressions use names that exist only once a report
// runs: datasets by their user names, report variables, system values such
// as Line# and Page#, dialog controls, report objects by name, and data
// references <Dataset."Field">. The host installs a NameResolver
// (Interpreter::setNameResolver); the compiler asks it once for each such
// name and builds what it answers into the compiled code, so that running
// the code never asks again and never looks a name up.
//
//   script.setNameResolver([&](const ps::HostName& n) -> std::optional<ps::HostBinding> {
//       if (n.isField())                                   // <Rows."Betrag">
//           return fieldReader(n.name, n.field);           // binds the field's index once
//       if (n.name.compare("Line#", Qt::CaseInsensitive) == 0)
//           return ps::HostBinding::at(&m_line);           // the engine updates m_line per row
//       if (QObject* o = findReportObject(n.name))
//           return ps::HostBinding::object(o);
//       return std::nullopt;                               // "Undeclared identifier"
//   });
//
// When the resolver is asked: for a plain name (Page#, Table1) only when the
// script's own names, the objects of addObject(), the registered functions
// and classes do not know it; for a name in angle brackets and a data
// reference always, as their form makes them the host's. It is asked once
// per distinct name as written (letter case ignored; Line# and <Line#> are
// two questions) and compile() or compileExpression(), on the UI thread,
// and never while code runs. It
// answers std::nullopt for a name it does not know, which makes the name a
// compile error "Undeclared identifier: '<X>'" at its line and column; it may
// throw ps::FunctionError to give a message of its own at that position.
//
// Inside "with" a plain name is first a member of the with-objects (looked
// up when the statement runs, as always) and the host's binding otherwise.

#include "platform/script/Value.h"

#include <QString>
#include <functional>
#include <optional>

namespace ps {

// A name the compiler hands to the host.
struct HostName {
    QString name;            // as written ("Page#", "Rows"); of a data reference: the dataset's user name
    QString field;           // a data reference's field as written; empty for a plain name
    bool bracketed = false;  // written in angle brackets (<Line#>, <Rows."Betrag">)

    bool isField() const { return !field.isEmpty(); }
    // As the script writes it, for messages: Page#, <Line#>, <Rows."Betrag">, Rows."Betrag".
    QString written() const;
};

// What a host name stands for in compiled code. Costs per evaluation:
// constant and object nothing (they are literals of the code), at() one copy
// of the value, reader() one call of the host's function.
class HostBinding {
public:
    using Reader = std::function<Value()>;
    using Writer = std::function<void(const Value&)>;

    // A value fixed for the life of the compiled code.
    static HostBinding constant(Value value);
    // An object that exists when the code is compiled (a report object, a dialog control).
    static HostBinding object(QObject* object) { return constant(Value::object(object)); }
    // A value the host keeps at place and changes between evaluations (Line#,
    // a report variable); the place must outlive the compiled code. Read-only.
    static HostBinding at(const Value* place);
    // The same, and assignments of the script write to place.
    static HostBinding writableAt(Value* place);
    // A value the host computes at every read (a dataset field by its index,
    // an object made after compiling); with write, assignable.
    static HostBinding reader(Reader read, Writer write = {});

    // Declares the type the value always has (Integer for Line#), so that the
    // compiler can use its fast integer operators; a value of another type is
    // still read correctly, converted to that type.
    HostBinding& typed(VarType type)
    {
        m_type = type;
        return *this;
    }

    enum class Kind : quint8 { Constant, Place, Reader };
    Kind kind() const { return m_kind; }
    const Value& value() const { return m_value; }
    const Value* place() const { return m_place; }
    Value* writablePlace() const { return m_writablePlace; }  // null unless made by writableAt()
    bool writable() const { return m_writablePlace || m_write; }
    const Reader& read() const { return m_read; }
    const Writer& write() const { return m_write; }
    VarType type() const { return m_type; }

private:
    Kind m_kind = Kind::Constant;
    VarType m_type = VarType::Variant;
    Value m_value;
    const Value* m_place = nullptr;
    Value* m_writablePlace = nullptr;
    Reader m_read;
    Writer m_write;
};

// Answers the compiler's question for a name; std::nullopt when it is unknown.
using NameResolver = std::function<std::optional<HostBinding>(const HostName& name)>;

// A call the host may claim (Interpreter::setCallResolver): a name called
// with arguments that is no procedure of the script and no cast. The host
// is asked before the registered functions, so it may take a call by its
// arguments (MIN(<Rows."Betrag">, MasterData1), an aggregate of the
// report) and leave the others to the function list (MIN(1, 2)). Asked
// once per call site while compiling, never while code runs. The answer
// stands for the whole call: the interpreter neither binds nor evaluates
// the arguments. The host may throw ps::FunctionError to make the call a
// compile error with its text at the call's line and column.
struct HostCall {
    QString name;       // as written
    QString arguments;  // the text between the parentheses, as written
    QString procedure;  // the procedure or function the call is in; empty in the main block and expressions
};

using CallResolver = std::function<std::optional<HostBinding>(const HostCall& call)>;

}  // namespace ps
