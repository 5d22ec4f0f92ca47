#pragma once
// Values the engine keeps for expressions and scripts to read: the system
// values (Page#, Line#, TotalPages#, ...) and report variables. Expressions
// bind to the places once; the engine changes the values between
// evaluations. UI thread only.

#include "platform/script/Value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace rpt::engine {

struct SystemValues {
    // Page# and TotalPages# number the pages as printed: ResetPageNumbers
    // starts them anew. Page and TotalPages count every page of the run.
    // The totals are 0 until a first pass counted the pages.
    ps::Value page{1};                // Page
    ps::Value pageNumber{1};          // Page#
    ps::Value totalPages{0};          // TotalPages
    ps::Value totalPagesNumbered{0};  // TotalPages#
    ps::Value line{0};                // Line: the row of the current data band, restarted with every group
    ps::Value lineAbsolute{0};        // Line#: the row of the current data band over all groups
    ps::Value copyName;               // CopyName#
    ps::Value date;                   // Date and Time at the start of the run
    ps::Value time;

    // The place of a system value by its name (any case, with "#" where it has one); nullptr when none.
    const ps::Value* find(const QString& name) const;
};

class Variables;

// A report variable: a value set by the host or by a script, or the
// expression of the layout's variable list, evaluated at every read.
struct Variable {
    QString name;
    ps::Value value;
    std::function<ps::Value()> expression;  // empty: value holds it
    Variables* owner = nullptr;
    // Throws rpt::FatalError when the expression reads the variable again,
    // directly or through others ("report variable X: its expression refers
    // to itself (X → Y → X)"), instead of recursing without end.
    ps::Value read();
};

class Variables {
public:
    Variable* find(const QString& name);
    Variable& add(const QString& name);
    const std::vector<std::unique_ptr<Variable>>& all() const { return m_all; }

private:
    friend struct Variable;
    std::vector<std::unique_ptr<Variable>> m_all;
    QHash<QString, Variable*> m_byName;      // lower-case
    std::vector<const Variable*> m_reading;  // expressions being evaluated, outermost first
};

}  // namespace rpt::engine
