#pragma once
// Compiled report expressions: memo slots, highlight and group conditions,
// band filters, aggregate arguments and report variables.
//
// Each distinct text is compiled once per run, after the slot parser
// (expr/Slot.h, which formwerk-export's layout check uses too) has taken it
// apart. A slot that is only a reference (<DS."Field">, DS."Field",
// [Data set."Field"], Page#, <Line#>) or the name of a system value or a
// report variable becomes a direct read: a field bound to its index once, a
// system value read from its place. Aggregate calls (SUM, COUNT, AVG, MIN,
// MAX with their band and flags) become aggregates (Aggregates.h) read from
// their place. Everything else is compiled by the interpreter against the
// compiled script, so it sees the script's variables and functions; compile
// the script before the expressions. A text that does not parse, or names
// what nobody knows, is kept as "[text]" with a warning.
//
// Nothing here is parsed per evaluation. UI thread only.

#include "platform/report/engine/Values.h"
#include "platform/script/Value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace ds {
class DataSet;
class Field;
}  // namespace ds

namespace rpt {
class Band;
class Component;
class Dataset;
class DatasetRegistry;
class Report;
}  // namespace rpt

namespace rpt::expr {
struct AggregateCall;
}

namespace rpt::engine {

class Aggregates;
class ScriptRuntime;

class Expr {
public:
    virtual ~Expr() = default;
    virtual ps::Value eval() = 0;
    // The field a slot reads when it is only a field reference (for display formats of fields).
    virtual const ds::Field* field() { return nullptr; }
};
using ExprPtr = std::shared_ptr<Expr>;

// A value of a dataset field as scripts see it (null, text, number, date, Boolean).
ps::Value fieldValue(const ds::Field& field);

// A data reference <DS."Field">: bound to the field's index when first read
// and again only when the dataset was opened anew.
class FieldExpr : public Expr {
public:
    FieldExpr(const Dataset* dataset, QString fieldName) : m_dataset(dataset), m_fieldName(std::move(fieldName)) {}
    ps::Value eval() override;
    const ds::Field* field() override;

private:
    bool bind();
    const Dataset* m_dataset;
    QString m_fieldName;
    ds::DataSet* m_boundSet = nullptr;
    ds::Field* m_field = nullptr;
    int m_index = -1;
};

class ExpressionCompiler {
public:
    struct Context {
        Report* report = nullptr;
        DatasetRegistry* datasets = nullptr;
        SystemValues* system = nullptr;
        Variables* variables = nullptr;
        Aggregates* aggregates = nullptr;
        ScriptRuntime* script = nullptr;
        // The data band an aggregate without a band argument counts, for a memo in this band.
        std::function<const Band*(const Band* memoBand)> defaultAggregateBand;
        // A band by name (aggregates name theirs).
        std::function<const Band*(const QString& name)> bandByName;
        std::function<void(const QString&)> warn;
    };

    explicit ExpressionCompiler(Context context) : m_context(std::move(context)) {}

    // The compiled expression; owner and attribute name the text in
    // warnings, band is where its aggregates are printed (nullptr: none).
    // An expression that does not compile is kept as its text, with a warning.
    ExprPtr compile(const QString& text, const Component* owner, const QString& attribute, const Band* band);

    // A data reference or a name in angle brackets, as the script's resolver asks for it.
    ExprPtr reference(const QString& written, bool fieldKind, const QString& dataset, const QString& name,
                      const QString& where);

private:
    ExprPtr compileUncached(const QString& text, const QString& where, const Band* band);
    ExprPtr aggregate(const expr::AggregateCall& call, const QString& slotText, const QString& where, const Band* band);
    ExprPtr nameValue(const QString& name);
    const Dataset* dataset(const QString& userName) const;

    Context m_context;
    QHash<QString, ExprPtr> m_cache;  // by text and aggregate band
    int m_depth = 0;  // of aggregates being compiled inside one another
    static constexpr int kMaxNesting = 32;
};

}  // namespace rpt::engine
