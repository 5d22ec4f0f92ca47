/*
 * Keeps the functions that scripts can call, each described by an entry made from its prototype
 * text. add() parses the prototype, marks the entry with the current owner and stores it; lookups
 * by name or category read the same store, and removal goes by owner. A shared list is created and
 * filled on first use, with a flag that tells whether it is alive.
 */
#include "platform/script/FunctionList.h"

#include "platform/script/Errors.h"
#include "platform/script/Parser.h"

namespace ps {

namespace {
// Kept outside the list so that it can be read before the list is built and after it is destroyed.
bool g_globalAlive = false;
const FunctionList* g_global = nullptr;

// Default values in prototypes are literals, possibly negated, or True/False.
Value constantDefault(const Expr* e)
{
    if (e->kind() == ExprKind::Literal)
        return static_cast<const LiteralExpr*>(e)->value;
    if (e->kind() == ExprKind::Unary) {
        auto* u = static_cast<const UnaryExpr*>(e);
        // A default of -5 is parsed as minus over the literal 5, so the sign is applied here.
        if (u->op == Tok::Minus && u->operand->kind() == ExprKind::Literal) {
            const Value& v = static_cast<const LiteralExpr*>(u->operand.get())->value;
            return v.isInt() ? Value(-v.intRaw()) : Value(-v.toDouble());
        }
    }
    if (e->kind() == ExprKind::Name) {
        const QString& n = static_cast<const NameExpr*>(e)->name;
        if (n.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return Value(true);
        if (n.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return Value(false);
    }
    throw ParseError(QStringLiteral("Constant expected as default value"), e->line, e->column);
}
}  // namespace

FunctionList& FunctionList::global()
{
    static FunctionList list;
    // Runs once, after the list is constructed. The registration gets the list as an argument and
    // must not call global(), which would re-enter this initialisation.
    static bool initialised = [] {
        g_globalAlive = true;
        g_global = &list;
        registerStandardFunctions(list);
        return true;
    }();
    (void)initialised;
    return list;
}

bool FunctionList::globalExists()
{
    return g_globalAlive;
}

FunctionList::~FunctionList()
{
    // Other lists may be destroyed while the shared one lives on, so only that one clears the
    // flag.
    if (this == g_global)
        g_globalAlive = false;
}

std::shared_ptr<FunctionEntry> FunctionList::makeEntry(const QString& prototype, const QString& category,
                                                       const QString& description, FunctionHandler handler)
{
    std::unique_ptr<ProcDecl> decl = Parser::parsePrototype(prototype);
    auto entry = std::make_shared<FunctionEntry>();
    entry->name = decl->name;
    entry->upperName = decl->name.toUpper();
    entry->prototype = prototype;
    entry->category = category;
    entry->description = description;
    entry->handler = std::move(handler);
    entry->isFunction = decl->isFunction;
    entry->maxArgs = static_cast<int>(decl->params.size());
    // All parameters are required until the first default is met: with three parameters and a
    // default on the third, minArgs becomes 2 and maxArgs stays 3.
    entry->minArgs = entry->maxArgs;
    bool seenDefault = false;
    for (size_t i = 0; i < decl->params.size(); ++i) {
        const ParamDecl& p = decl->params[i];
        entry->byRef.push_back(p.byRef);
        entry->paramTypes.push_back(p.type->type);
        if (p.defaultValue) {
            if (!seenDefault)
                entry->minArgs = static_cast<int>(i);
            seenDefault = true;
            entry->defaults.push_back(constantDefault(p.defaultValue.get()));
        } else {
            // Once a parameter has a default, all after it need one, because minArgs can only
            // describe arguments left out at the end.
            if (seenDefault)
                throw ParseError(QStringLiteral("Default value expected for '%1'").arg(p.name), 1, 1);
            // An empty placeholder keeps the defaults at the same positions as the parameters.
            entry->defaults.emplace_back();
        }
    }
    return entry;
}

void FunctionList::add(const QString& prototype, const QString& category, const QString& description,
                       FunctionHandler handler)
{
    std::shared_ptr<FunctionEntry> entry = makeEntry(prototype, category, description, std::move(handler));
    entry->owner = m_owner;
    m_entries.add(std::move(entry));
}

void FunctionList::removeOwned(const void* owner)
{
    m_entries.removeOwned(owner);
}

std::shared_ptr<const FunctionEntry> FunctionList::find(const QString& name) const
{
    return m_entries.find(name);
}

std::vector<std::shared_ptr<const FunctionEntry>> FunctionList::entriesOf(const QString& category) const
{
    std::vector<std::shared_ptr<const FunctionEntry>> result;
    for (const auto& e : m_entries.entries())
        if (e->category == category)
            result.push_back(e);
    return result;
}

}  // namespace ps
