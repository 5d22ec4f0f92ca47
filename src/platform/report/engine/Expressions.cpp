#include "platform/report/engine/Expressions.h"

#include "platform/dataset/DataSet.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/Aggregates.h"
#include "platform/report/engine/ScriptRuntime.h"
#include "platform/report/expr/References.h"
#include "platform/report/io/ReportLists.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/Report.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace rpt::engine {

ps::Value fieldValue(const ds::Field& field)
{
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
    if (set == m_boundSet && m_index >= 0 && m_index < set->FieldCount() && set->Fields(m_index) == m_field)
        return true;
    m_boundSet = set;
    m_field = set->FindField(m_fieldName);
    m_index = m_field ? m_field->Index() : -1;
    return m_field != nullptr;
}

ps::Value FieldExpr::eval()
{
    return bind() ? fieldValue(*m_field) : ps::Value::null();
}

const ds::Field* FieldExpr::field()
{
    return bind() ? m_field : nullptr;
}

namespace {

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
        if (data && data->FieldCount() > 0 && !data->FindField(name))
            m_context.warn(QStringLiteral("%1: %2: the dataset \"%3\" has no field \"%4\"")
                               .arg(where, written, datasetName, name));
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
    const QString key = text + QChar(0) + QString::number(quintptr(band), 16);
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return it.value();
    QString where = owner ? owner->name() : QString();
    if (!attribute.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(": ")) + attribute;
    // Aggregates inside aggregates compile their arguments one level deeper
    // each; thousands of levels (SUM(SUM(SUM(...)))) would exhaust the stack.
    if (m_depth >= kMaxNesting) {
        m_context.warn(
            QStringLiteral("%1: aggregates nested more than %2 deep count nothing").arg(where).arg(kMaxNesting));
        return std::make_shared<ConstantExpr>(ps::Value::null());
    }
    ++m_depth;
    const auto nested = qScopeGuard([this] { --m_depth; });
    ExprPtr compiled = compileUncached(text, where, band);
    m_cache.insert(key, compiled);
    return compiled;
}

ExprPtr ExpressionCompiler::compileUncached(const QString& text, const QString& where, const Band* band)
{
    const QString trimmed = text.trimmed();
    // Aggregates first: each call becomes a host name.
    QString rest = trimmed;
    const auto isBand = [this](const QString& name) { return m_context.bandByName(name.trimmed()) != nullptr; };
    const std::vector<AggregateCall> calls = findAggregateCalls(trimmed, isBand);
    std::vector<std::pair<QString, ExprPtr>> hostValues;  // script name, value
    for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
        auto aggregate = std::make_unique<Aggregate>();
        aggregate->kind = call->kind;
        aggregate->dataBand =
            call->band.isEmpty() ? m_context.defaultAggregateBand(band) : m_context.bandByName(call->band);
        aggregate->printedIn = band;
        aggregate->countInvisible = call->flags & 1;
        aggregate->where = where;
        aggregate->running = call->flags & 2;
        if (!call->argument.isEmpty())
            aggregate->argument = compile(call->argument, nullptr, where, band);
        if (!aggregate->dataBand)
            m_context.warn(QStringLiteral("%1: %2: no data band to count").arg(where, trimmed));
        Aggregate& added = m_context.aggregates->add(std::move(aggregate));
        auto value = std::make_shared<PlaceExpr>(&added.value);
        if (call->start == 0 && call->end == trimmed.size())
            return value;
        const QString name = QStringLiteral("_fwAgg%1").arg(m_hostNames++);
        hostValues.push_back({name, value});
        rest.replace(call->start, call->end - call->start, name);
    }
    if (hostValues.empty()) {
        // A slot that is only a data reference whose dataset name holds blanks
        // ([Daten Ä."Straße"]); within longer expressions such names need <...>.
        static const QRegularExpression spacedReference(
            QStringLiteral(R"re(^([^"<>\[\]()+\-*/=,;:']+)\."([^"]+)"$)re"));
        const QRegularExpressionMatch match = spacedReference.match(trimmed);
        if (match.hasMatch() && match.captured(1).trimmed().contains(u' ') && dataset(match.captured(1).trimmed()))
            return reference(trimmed, true, match.captured(1).trimmed(), match.captured(2), where);
    }
    const expr::ScannedExpression scanned = expr::scanReferences(rest);
    const QString script = scanned.scriptText.trimmed();
    if (scanned.references.size() == 1 && script == scanned.references.front().placeholder.trimmed()) {
        const expr::Reference& ref = scanned.references.front();
        return reference(ref.written, ref.kind == expr::Reference::Kind::Field, ref.dataset, ref.name, where);
    }
    if (scanned.references.empty())
        if (ExprPtr value = nameValue(script))
            return value;
    // The rest is the interpreter's, against the compiled script.
    for (const auto& hostValue : hostValues) {
        ExprPtr value = hostValue.second;  // a copy: clang does not capture structured bindings
        m_context.script->addHostName(hostValue.first, ps::HostBinding::reader([value] { return value->eval(); }));
    }
    try {
        return std::make_shared<ScriptExpr>(m_context.script->compileExpression(rest), trimmed, where);
    } catch (const ps::Error& e) {
        // The text as the author wrote it, cut where a line of warning ends.
        const QString shown = trimmed.size() > 80 ? trimmed.left(80) + QStringLiteral("…") : trimmed;
        m_context.warn(QStringLiteral("%1: [%2]: %3").arg(where, shown, e.text()));
        return std::make_shared<ConstantExpr>(ps::Value(QStringLiteral("[%1]").arg(trimmed)));
    }
}

}  // namespace rpt::engine
