#pragma once
// Aggregate functions of expressions: SUM(expr[, Band[, Flags]]),
// COUNT(Band[, Flags]), AVG, MIN and MAX like SUM.
//
// An aggregate counts the rows its data band prints (the band named, else
// the data band that the band printing the aggregate belongs to) and is
// read where it is printed. It starts anew after the band that prints it has
// printed (a group footer per group, a page footer per page, the summary
// once), unless Flags has 2 (a running total). An aggregate printed in its
// own data band is a running total that counts the row it is printed in.
// Rows of a band made invisible by a script count only with Flags 1. Cost
// per counted row: one evaluation of the argument. UI thread only.

#include "platform/report/engine/Expressions.h"
#include "platform/report/expr/Slot.h"

#include <QString>
#include <memory>
#include <vector>

namespace rpt {
class Band;
}

namespace rpt::engine {

// Found in expressions by the slot parser (expr/Slot.h).
using AggregateKind = expr::AggregateKind;

struct Aggregate {
    AggregateKind kind = AggregateKind::Sum;
    ExprPtr argument;  // null for COUNT
    const Band* dataBand = nullptr;
    const Band* printedIn = nullptr;
    bool countInvisible = false;
    bool running = false;
    QString where;        // the object and attribute of the expression, for warnings
    bool warned = false;  // of a value SUM or AVG could not count

    ps::Value value{0};  // the result so far, read by expressions
    qint64 count = 0;
    double sum = 0;
    bool integral = true;  // every value so far an integer
    ps::Value extreme;     // MIN and MAX

    // Printed in its own data band.
    bool inOwnBand() const { return printedIn != nullptr && printedIn == dataBand; }

    void reset();
    // One row more; a value SUM or AVG cannot take as a number counts as 0
    // and is named once through warn.
    void add(const std::function<void(const QString&)>& warn);
};

class Aggregates {
public:
    Aggregate& add(std::unique_ptr<Aggregate> aggregate);
    // A row of the data band is about to print: the aggregates printed in
    // that band count it now, so that it shows in them.
    void rowStarting(const Band& dataBand);
    // A row of the data band printed (visible tells whether it showed).
    void rowPrinted(const Band& dataBand, bool visible);
    // A band printed: its aggregates start anew.
    void bandPrinted(const Band& band);
    void resetAll();
    bool isEmpty() const { return m_all.empty(); }
    void setWarning(std::function<void(const QString&)> warn) { m_warn = std::move(warn); }

private:
    struct Counted {
        Aggregate* aggregate;
        Aggregate before;  // taken back when the row does not show
    };
    std::vector<std::unique_ptr<Aggregate>> m_all;
    std::vector<Counted> m_counted;  // by rowStarting, for the row printing now
    std::function<void(const QString&)> m_warn;
};

}  // namespace rpt::engine
