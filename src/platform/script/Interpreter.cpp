/*
 * Compiles a script once and keeps the bound result for running it, calling its procedures and
 * evaluating expressions in its context. context() gathers the registered objects, functions,
 * classes and resolvers for the binder, so what is added later counts from the next compilation.
 * The compiled script holds the bound program together with its runtime and global variables.
 * run(), call(), variable() and setVariable() work on that one state, and expressions compiled
 * against the script share it.
 */
#include "platform/script/Interpreter.h"

#include "platform/script/CompiledExpressionData.h"
#include "platform/script/Parser.h"

namespace ps {

namespace {

// The program goes into the script before it is bound, so that bindProgram() works on the object
// that is later run. The defaults it returns become the starting values of the global variables.
std::shared_ptr<CompiledScript> bound(Program program, const BindContext& context)
{
    auto script = std::make_shared<CompiledScript>();
    script->program = std::move(program);
    BindResult result = bindProgram(script->program, context);
    script->runtime.globals = std::move(result.globalDefaults);
    script->globalSlots = std::move(result.globalSlots);
    script->globalTypes = std::move(result.globalTypes);
    script->procs = std::move(result.procs);
    script->globals = std::move(result.globals);
    return script;
}

}  // namespace

Interpreter::Interpreter() : m_functions(&FunctionList::global()), m_classes(&ClassRegistry::global()) {}

Interpreter::~Interpreter() = default;

void Interpreter::addObject(const QString& name, QObject* object)
{
    m_objects.insert(name.toLower(), object);
}

// A prototype that cannot be read throws in makeEntry(), before anything is stored. A second
// function of the same name, in any letter case, replaces the first.
void Interpreter::addFunction(const QString& prototype, FunctionHandler handler)
{
    auto entry = FunctionList::makeEntry(prototype, QString(), QString(), std::move(handler));
    m_ownFunctions.insert(entry->name.toLower(), entry);
}

void Interpreter::addClass(ScriptClass cls)
{
    // Taken before cls is moved from, as the move may leave its name empty.
    const QString key = cls.name.toLower();
    m_ownClasses.insert(key, std::make_shared<const ScriptClass>(std::move(cls)));
}

BindContext Interpreter::context() const
{
    BindContext context;
    context.objects = &m_objects;
    context.functions = &m_ownFunctions;
    context.list = m_functions;
    context.classes = &m_ownClasses;
    context.registry = m_classes;
    context.resolver = &m_resolver;
    context.callResolver = &m_callResolver;
    return context;
}

void Interpreter::compile(const QString& source)
{
    // Dropped first, so that a ParseError leaves no compiled script instead of the previous one.
    // Expressions compiled against the previous script hold their own reference and keep it alive.
    m_script.reset();
    m_script = bound(Parser(source).parseProgram(), context());
    m_script->runtime.interrupt = m_interrupt;
    m_script->runtime.memoryCheck = m_memoryCheck;
}

void Interpreter::setInterruptCheck(std::function<bool()> check)
{
    m_interrupt = std::move(check);
    // Scripts that exist now get a copy of the check; compile() and compileExpression() hand it to
    // those made later.
    for (CompiledScript* script : {m_script.get(), m_noScript.get()})
        if (script)
            script->runtime.interrupt = m_interrupt;
}

void Interpreter::setMemoryCheck(std::function<void(qint64)> check)
{
    m_memoryCheck = std::move(check);
    for (CompiledScript* script : {m_script.get(), m_noScript.get()})
        if (script)
            script->runtime.memoryCheck = m_memoryCheck;
}

CompiledExpression Interpreter::compileExpression(const QString& text)
{
    // Without a script an empty program serves as the context. It is built for the first such
    // expression and shared by the following ones.
    if (!m_script && !m_noScript) {
        m_noScript = bound(Program(), context());
        m_noScript->runtime.interrupt = m_interrupt;
        m_noScript->runtime.memoryCheck = m_memoryCheck;
    }
    auto data = std::make_shared<CompiledExpression::Data>();
    data->text = text;
    data->script = m_script ? m_script : m_noScript;
    data->root = bindExpression(Parser(text).parseStandaloneExpression(), data->script->globals, context());
    return CompiledExpression(std::move(data));
}

void Interpreter::run()
{
    if (!m_script)
        throw RuntimeError(QStringLiteral("No script compiled"));
    if (!m_script->program.main)
        return;
    Frame frame{nullptr, &m_script->runtime};
    // An exception may have ended the previous run midway, so its leftovers are dropped here. The
    // global variables are not reset: a second run() starts with the values the first one left.
    m_script->runtime.handling.clear();
    m_script->runtime.depth = 0;
    MemoryCheckScope memory(m_script->runtime);
    m_script->program.main->exec(frame);
}

ProcDecl* Interpreter::findProc(const QString& name) const
{
    return m_script ? m_script->procs.value(name.toLower(), nullptr) : nullptr;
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
    // Omitted arguments take their defaults: with three parameters, minArgs 1 and two arguments
    // given, the third becomes argDefaults[2].
    for (size_t i = 0; i < proc->params.size(); ++i) {
        call.call.args.push_back(
            std::make_unique<LiteralExpr>(i < args.size() ? std::move(args[i]) : proc->argDefaults[i]));
        // A literal has no variable to write back to, so changes to a "var" parameter do not reach
        // the caller.
        call.call.byRef.push_back(false);
    }
    Runtime& runtime = m_script->runtime;
    Frame frame{nullptr, &runtime};
    // A host function may call back into the script while it runs. What handling holds then
    // belongs to the run in progress, so it is cleared at depth 0 alone.
    const bool outermost = runtime.depth == 0;
    if (outermost)
        runtime.handling.clear();
    MemoryCheckScope memory(runtime);
    // The specific handlers must stay ahead of the one for std::exception: a RuntimeError already
    // has its line, and a Fatal must reach the host unchanged. The others get the line of the
    // procedure.
    try {
        return call.eval(frame);
    } catch (const RuntimeError&) {
        throw;
    } catch (const FunctionError& e) {
        throw RuntimeError(e.message(), proc->line, true);
    } catch (const Fatal&) {
        throw;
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

// Gives -1 both for an unknown name and when no script is compiled, so callers need a single test.
int Interpreter::findGlobal(const QString& name) const
{
    return m_script ? m_script->globalSlots.value(name.toLower(), -1) : -1;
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
    return m_script->runtime.globals[slot];
}

void Interpreter::setVariable(const QString& name, const Value& value)
{
    int slot = findGlobal(name);
    if (slot < 0)
        throw RuntimeError(QStringLiteral("Unknown variable '%1'").arg(name));
    // Converts as an assignment to a typed variable has to, so that the slot keeps its declared
    // type; a Variant takes the value as it is.
    VarType type = m_script->globalTypes[static_cast<size_t>(slot)];
    m_script->runtime.globals[slot] = type == VarType::Variant ? value : value.convertedTo(type);
}

}  // namespace ps
