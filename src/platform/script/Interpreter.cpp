#include "platform/script/Interpreter.h"

#include "platform/script/Binder.h"
#include "platform/script/Nodes.h"
#include "platform/script/Parser.h"

namespace ps {

Interpreter::Interpreter() : m_functions(&FunctionList::global()) {}

Interpreter::~Interpreter() = default;

void Interpreter::addObject(const QString& name, QObject* object)
{
    m_objects.insert(name.toLower(), object);
}

void Interpreter::addFunction(const QString& prototype, FunctionHandler handler)
{
    auto entry = FunctionList::makeEntry(prototype, QString(), QString(), std::move(handler));
    m_ownFunctions.insert(entry->name.toLower(), entry);
}

void Interpreter::compile(const QString& source)
{
    m_program.reset();
    m_runtime.reset();
    m_globalSlots.clear();
    m_procs.clear();

    auto program = std::make_unique<Program>(Parser(source).parseProgram());
    HostNames host;
    host.objects = &m_objects;
    host.functions = &m_ownFunctions;
    host.list = m_functions;
    BindResult bound = bindProgram(*program, host);

    auto runtime = std::make_unique<Runtime>();
    runtime->globals = std::move(bound.globalDefaults);
    m_globalSlots = std::move(bound.globalSlots);
    m_globalTypes = std::move(bound.globalTypes);
    m_procs = std::move(bound.procs);
    m_program = std::move(program);
    m_runtime = std::move(runtime);
}

void Interpreter::run()
{
    if (!m_program)
        throw RuntimeError(QStringLiteral("No script compiled"));
    if (!m_program->main)
        return;
    Frame frame{nullptr, m_runtime.get()};
    m_runtime->handling.clear();
    m_runtime->depth = 0;
    m_program->main->exec(frame);
}

ProcDecl* Interpreter::findProc(const QString& name) const
{
    return m_procs.value(name.toLower(), nullptr);
}

bool Interpreter::hasProcedure(const QString& name) const
{
    return findProc(name) != nullptr;
}

Value Interpreter::call(const QString& name, std::vector<Value> args)
{
    ProcDecl* proc = findProc(name);
    if (!proc)
        throw RuntimeError(QStringLiteral("Unknown procedure '%1'").arg(name));
    if (args.size() > proc->params.size())
        throw RuntimeError(QStringLiteral("Too many actual parameters for '%1'").arg(name));
    if (static_cast<int>(args.size()) < proc->minArgs)
        throw RuntimeError(QStringLiteral("Not enough actual parameters for '%1'").arg(name));
    // Builds the call as the script would, with the arguments as constants.
    ScriptCall call;
    call.proc = proc;
    for (size_t i = 0; i < proc->params.size(); ++i) {
        call.call.args.push_back(
            std::make_unique<LiteralExpr>(i < args.size() ? std::move(args[i]) : proc->argDefaults[i]));
        call.call.byRef.push_back(false);
    }
    Frame frame{nullptr, m_runtime.get()};
    const bool outermost = m_runtime->depth == 0;
    if (outermost)
        m_runtime->handling.clear();
    try {
        return call.eval(frame);
    } catch (const RuntimeError&) {
        throw;
    } catch (const FunctionError& e) {
        throw RuntimeError(e.message(), proc->line, true);
    } catch (const std::exception& e) {
        throw RuntimeError(QString::fromUtf8(e.what()), proc->line);
    }
}

QVariant Interpreter::call(const QString& name, const QVariantList& args)
{
    std::vector<Value> values;
    for (const QVariant& v : args)
        values.push_back(Value::fromVariant(v));
    return call(name, std::move(values)).toVariant();
}

int Interpreter::findGlobal(const QString& name) const
{
    return m_globalSlots.value(name.toLower(), -1);
}

bool Interpreter::hasVariable(const QString& name) const
{
    return findGlobal(name) >= 0;
}

Value Interpreter::variable(const QString& name) const
{
    int slot = findGlobal(name);
    if (slot < 0)
        throw RuntimeError(QStringLiteral("Unknown variable '%1'").arg(name));
    return m_runtime->globals[slot];
}

void Interpreter::setVariable(const QString& name, const Value& value)
{
    int slot = findGlobal(name);
    if (slot < 0)
        throw RuntimeError(QStringLiteral("Unknown variable '%1'").arg(name));
    VarType type = m_globalTypes[static_cast<size_t>(slot)];
    m_runtime->globals[slot] = type == VarType::Variant ? value : value.convertedTo(type);
}

}  // namespace ps
