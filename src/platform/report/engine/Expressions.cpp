/*
 * Turns the text of a slot into an Expr that can be evaluated again and again as the data moves
 * on. compile looks in the cache and guards the nesting depth; compileUncached parses the text and
 * picks a field, a system value or variable, an aggregate or, for the rest, the script
 * interpreter. Aggregate arguments go back through compile. Text that cannot be resolved gives a
 * warning and a constant, so one bad slot does not stop the compilation of the others.
 */
#include "platform/report/engine/Expressions.h"

#include "platform/dataset/DataSet.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/Aggregates.h"
#include "platform/report/engine/ScriptRuntime.h"
#include "platform/report/expr/Slot.h"
#include "platform/report/io/ReportLists.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/Report.h"

#include <QScopeGuard>

namespace rpt::engine {

ps::Value fieldValue(const ds::Field& field)
{
    // Null is asked before the type, so an empty field of any type reads as script null. Types
    // that none of the tests below names are read as text.
    if (field.IsNull())
        return ps::Value::null();
    const ds::FieldType type = field.DataType();
    if (ds::IsIntegerType(type))
        return ps::Value(field.AsLargeInt());
    if (ds::IsFloatType(type))
        return ps::Value(field.AsFloat());
    if (ds::IsDateType(type))
        return ps::Value::date(field.AsDateTime());
    if (type == ds::FieldType::Boolean)
        return ps::Value(field.AsBoolean());
    return ps::Value(field.AsString());
}

bool FieldExpr::bind()
{
    ds::DataSet* set = m_dataset ? m_dataset->dataSet() : nullptr;
    if (!set || !set->Active())
        return false;
    // Saves the search by name on each evaluation. The set may have been replaced or its fields
    // rebuilt since, so the old field is only compared by address, not dereferenced, until the set
    // confirms it still stands at that index.
    if (set == m_boundSet && m_index >= 0 && m_index < set->FieldCount() && set->Fields(m_index) == m_field)
        return true;
    m_boundSet = set;
    m_field = set->FindField(m_fieldName);
    // An index of -1 fails the test above, so a field that was not found is searched for again at
    // the next evaluation.
    m_index = m_field ? m_field->Index() : -1;
    return m_field != nullptr;
}

ps::Value FieldExpr::eval()
{
    return bind() ? fieldValue(*m_field) : ps::Value::null();
}

// The pointer should be fetched anew for each use: it is checked against the set only at the time
// of the call.
const ds::Field* FieldExpr::field()
{
    return bind() ? m_field : nullptr;
}

namespace {

// Reads a value through its address at each evaluation, so later changes show without compiling
// again. The value's owner must keep it at that address as long as the expression is used.
class PlaceExpr : public Expr {
public:
    explicit PlaceExpr(const ps::Value* place) : m_place(place) {}
    ps::Value eval() override { return *m_place; }

private:
    const ps::Value* m_place;
};

class VariableExpr : public Expr {
public:
    explicit VariableExpr(Variable* variable) : m_variable(variable) {}
    ps::Value eval() override { return m_variable->read(); }

private:
    Variable* m_variable;
};

// Stands in for a slot that could not be compiled: null, or the slot's own text in brackets.
class ConstantExpr : public Expr {
public:
    explicit ConstantExpr(ps::Value value) : m_value(std::move(value)) {}
    ps::Value eval() override { return m_value; }

private:
    ps::Value m_value;
};

}  // namespace

// An expression compiled by the script's interpreter against the compiled script.
class ScriptExpr : public Expr {
public:
    ScriptExpr(ps::CompiledExpression compiled, QString text, QString where)
        : m_compiled(std::move(compiled)), m_text(std::move(text)), m_where(std::move(where))
    {
    }
    ps::Value eval() override
    {
        try {
            return m_compiled.evaluate();
        } catch (const ps::Error& e) {
            // The interpreter's error alone does not say which slot failed, so the place and the
            // bracketed text are added. Exceptions that are not ps::Error pass through unchanged.
            throw scriptError(e, m_where, QStringLiteral("[%1]").arg(m_text));
        }
    }

private:
    ps::CompiledExpression m_compiled;
    QString m_text;
    QString m_where;
};

const Dataset* ExpressionCompiler::dataset(const QString& userName) const
{
    if (const Dataset* found = m_context.datasets->find(userName))
        return found;
    // A data component's name ("frxDBDataset1") mapped through the report's list.
    const QString mapped = datasetUserName(reportDatasets(*m_context.report), userName);
    return mapped.isEmpty() ? nullptr : m_context.datasets->find(mapped);
}

// System values are asked first and so hide a report variable of the same name. An unknown name
// gives nullptr without a warning, since compileUncached may still hand it to the script;
// reference warns by itself.
ExprPtr ExpressionCompiler::nameValue(const QString& name)
{
    if (const ps::Value* place = m_context.system->find(name))
        return std::make_shared<PlaceExpr>(place);
    if (Variable* variable = m_context.variables->find(name))
        return std::make_shared<VariableExpr>(variable);
    return nullptr;
}

ExprPtr ExpressionCompiler::reference(const QString& written, bool fieldKind, const QString& datasetName,
                                      const QString& name, const QString& where)
{
    if (fieldKind) {
        const Dataset* set = dataset(datasetName);
        if (!set)
            m_context.warn(
                QStringLiteral("%1: %2: the dataset \"%3\" is not available").arg(where, written, datasetName));
        // A dataset that knows its fields already (an open one) is asked now:
        // a misspelt field would otherwise print as empty without a word.
        const ds::DataSet* data = set ? set->dataSet() : nullptr;
        // A set with no fields yet is not judged here; FieldExpr looks the name up once the set is
        // active.
        if (data && data->FieldCount() > 0 && !data->FindField(name))
            m_context.warn(QStringLiteral("%1: %2: the dataset \"%3\" has no field \"%4\"")
                               .arg(where, written, datasetName, name));
        // Made even when the set is null: bind then fails and the slot reads as null.
        return std::make_shared<FieldExpr>(set, name);
    }
    if (ExprPtr value = nameValue(name))
        return value;
    m_context.warn(QStringLiteral("%1: %2: unknown variable").arg(where, written));
    return std::make_shared<ConstantExpr>(ps::Value::null());
}

ExprPtr ExpressionCompiler::compile(const QString& text, const Component* owner, const QString& attribute,
                                    const Band* band)
{
    // The band is part of the key because an aggregate that names no band counts the default one
    // of the band it is printed in. The zero character keeps text and address apart: without it,
    // "ab" with c1 and "abc" with 1 would give the same key. Owner and attribute are left out, so
    // a repeated text warns only for the place that compiled it first.
    const QString key = text + QChar(0) + QString::number(quintptr(band), 16);
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return it.value();
    QString where = owner ? owner->name() : QString();
    // aggregate passes its finished place as attribute with no owner, so nested warnings carry it
    // unchanged.
    if (!attribute.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(": ")) + attribute;
    // Aggregates inside aggregates compile their arguments one level deeper
    // each; thousands of levels (SUM(SUM(SUM(...)))) would exhaust the stack.
    if (m_depth >= kMaxNesting) {
        m_context.warn(
            QStringLiteral("%1: aggregates nested more than %2 deep count nothing").arg(where).arg(kMaxNesting));
        // Not cached, because the refusal depends on the depth: the same text met at a shallower
        // level compiles normally.
        return std::make_shared<ConstantExpr>(ps::Value::null());
    }
    ++m_depth;
    const auto nested = qScopeGuard([this] { --m_depth; });
    ExprPtr compiled = compileUncached(text, where, band);
    // Stored only after compiling, which may itself have added entries for aggregate arguments;
    // the iterator from the lookup must not be used by then.
    m_cache.insert(key, compiled);
    return compiled;
}

namespace {

// A slot as a warning quotes it: as written, cut where a line of warning ends.
QString quoted(const QString& slotText)
{
    const QString text = slotText.trimmed();
    return QStringLiteral("[%1]").arg(text.size() > 80 ? text.left(80) + QStringLiteral("…") : text);
}

}  // namespace

ExprPtr ExpressionCompiler::aggregate(const expr::AggregateCall& call, const QString& slotText, const QString& where,
                                      const Band* band)
{
    auto aggregate = std::make_unique<Aggregate>();
    aggregate->kind = call.kind;
    aggregate->dataBand = call.band.isEmpty() ? m_context.defaultAggregateBand(band) : m_context.bandByName(call.band);
    aggregate->printedIn = band;
    // Bit 0 of the flags counts invisible bands too and bit 1 keeps a running value, so 3 asks for
    // both.
    aggregate->countInvisible = call.flags & 1;
    aggregate->where = where;
    aggregate->running = call.flags & 2;
    // A call without an argument leaves this null. Otherwise the argument is compiled for the same
    // band, so an aggregate inside it gets the same default data band.
    if (!call.argument.isEmpty())
        aggregate->argument = compile(call.argument, nullptr, where, band);
    if (!aggregate->dataBand)
        m_context.warn(QStringLiteral("%1: %2: no data band to count").arg(where, quoted(slotText)));
    Aggregate& added = m_context.aggregates->add(std::move(aggregate));
    // The expression points into the registered aggregate, so it shows whatever value has been
    // reached when it is evaluated.
    return std::make_shared<PlaceExpr>(&added.value);
}

ExprPtr ExpressionCompiler::compileUncached(const QString& text, const QString& where, const Band* band)
{
    // The parser knows no report, so it asks through this callback whether a name is a band's.
    const expr::Slot slot =
        expr::parseSlot(text, [this](const QString& name) { return m_context.bandByName(name.trimmed()) != nullptr; });
    const QString asText = QStringLiteral("[%1]").arg(slot.text);
    switch (slot.form) {
    case expr::Slot::Form::Invalid:
        m_context.warn(QStringLiteral("%1: %2: %3").arg(where, quoted(slot.text), slot.failure->describe()));
        return std::make_shared<ConstantExpr>(ps::Value(asText));
    case expr::Slot::Form::Reference: {
        const expr::SlotReference& ref = slot.references.front();
        return reference(ref.written, ref.kind == expr::SlotReference::Kind::Field, ref.dataset, ref.name, where);
    }
    case expr::Slot::Form::Aggregate:
        return aggregate(slot.aggregates.front(), slot.text, where, band);
    case expr::Slot::Form::Name:
        if (ExprPtr value = nameValue(slot.scriptText.trimmed()))
            return value;
        // A name that is neither a system value nor a variable may still be known to the script,
        // so it goes on to the interpreter below.
        break;
    case expr::Slot::Form::Script:
        break;
    }
    // The rest is the interpreter's, against the compiled script: the text
    // the slot parser parsed, each aggregate call bound under its name while
    // this expression is compiled.
    for (const expr::AggregateCall& call : slot.aggregates) {
        ExprPtr value = aggregate(call, slot.text, where, band);
        // Must come before compileExpression, which would not know the name otherwise. For a slot
        // like SUM(a) / COUNT(b) both calls are bound this way. The reader holds its own share of
        // value, which keeps the expression alive after this loop.
        m_context.script->addHostName(call.name, ps::HostBinding::reader([value] { return value->eval(); }));
    }
    try {
        return std::make_shared<ScriptExpr>(m_context.script->compileExpression(slot.scriptText), slot.text.trimmed(),
                                            where);
    } catch (const ps::Error& e) {
        m_context.warn(QStringLiteral("%1: %2: %3").arg(where, quoted(slot.text), e.text()));
        // The slot then prints as it was written, brackets included, which shows the reader of the
        // report where it failed.
        return std::make_shared<ConstantExpr>(ps::Value(asText));
    }
}

}  // namespace rpt::engine
