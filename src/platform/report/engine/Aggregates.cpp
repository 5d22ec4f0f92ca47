/*
 * Keeps the results of aggregates up to date as rows print, so that reading one costs nothing. For
 * a row, rowStarting comes first: it copies and then counts the aggregates printed in that same
 * band. rowPrinted follows and counts the others, or puts the copies back when the row did not
 * show. bandPrinted clears results, so it must come after the band's expressions have read them.
 */
#include "platform/report/engine/Aggregates.h"

#include <cmath>

namespace rpt::engine {

void Aggregate::reset()
{
    count = 0;
    sum = 0;
    integral = true;
    extreme = ps::Value();
    // MIN and MAX over no rows give an empty value, the other kinds 0. The empty extreme also
    // tells add that no value has come yet.
    value = kind == AggregateKind::Min || kind == AggregateKind::Max ? ps::Value() : ps::Value(0);
}

namespace {

bool less(const ps::Value& a, const ps::Value& b)
{
    // One string is enough to compare both as text: the string 10 is then less than the number 9.
    if (a.isString() || b.isString())
        return a.toString() < b.toString();
    return a.toDouble() < b.toDouble();
}

}  // namespace

void Aggregate::add(const std::function<void(const QString&)>& warn)
{
    ++count;
    if (kind == AggregateKind::Count) {
        value = ps::Value(count);
        return;
    }
    const ps::Value v = argument ? argument->eval() : ps::Value();
    if (v.isNull() || v.isEmpty()) {
        if (kind == AggregateKind::Avg)
            --count;  // nulls do not count for the average
        return;
    }
    switch (kind) {
    case AggregateKind::Sum:
    case AggregateKind::Avg: {
        double d = 0;
        try {
            d = v.toDouble();
        } catch (const std::exception&) {
            d = 0;
            if (!warned && warn) {
                warned = true;
                QString shown;
                try {
                    shown = v.toString().left(40);
                } catch (const std::exception&) {
                    shown = ps::Value::typeName(v.type());
                }
                warn(
                    QStringLiteral("%1: %2 counts a value that is no number (\"%3\") as 0")
                        .arg(where, kind == AggregateKind::Sum ? QStringLiteral("SUM") : QStringLiteral("AVG"), shown));
            }
        }
        sum += d;
        // One value that is no integer makes the sum floating until the next reset: 2 and 3 give
        // the integer 5, but 1.5 and 1.5 give a floating 3.
        integral = integral && v.isInt();
        if (kind == AggregateKind::Sum)
            value = integral ? ps::Value(qint64(std::llround(sum))) : ps::Value(sum);
        else
            value = ps::Value(count > 0 ? sum / double(count) : 0.0);
        break;
    }
    case AggregateKind::Min:
    case AggregateKind::Max:
        if (extreme.isEmpty() || (kind == AggregateKind::Min ? less(v, extreme) : less(extreme, v)))
            extreme = v;
        value = extreme;
        break;
    case AggregateKind::Count:
        break;
    }
}

Aggregate& Aggregates::add(std::unique_ptr<Aggregate> aggregate)
{
    aggregate->reset();
    // The aggregates live on the heap, so the returned reference stays valid when the vector
    // grows.
    m_all.push_back(std::move(aggregate));
    return *m_all.back();
}

// The loops go by index: counting evaluates arguments, which may call
// script code that registers an aggregate (ScriptAggregates.h).
void Aggregates::rowStarting(const Band& dataBand)
{
    m_counted.clear();
    for (size_t i = 0; i < m_all.size(); ++i) {
        Aggregate* a = m_all[i].get();
        if (a->dataBand == &dataBand && a->inOwnBand()) {
            // The copy must come before add: with a sum of 10 and a row of 5, it is the 10 that
            // rowPrinted can restore.
            m_counted.push_back({a, *a});
            a->add(m_warn);
        }
    }
}

void Aggregates::rowPrinted(const Band& dataBand, bool visible)
{
    for (Counted& counted : m_counted)
        if (counted.aggregate->dataBand == &dataBand && !visible && !counted.aggregate->countInvisible)
            *counted.aggregate = std::move(counted.before);
    for (size_t i = 0; i < m_all.size(); ++i) {
        Aggregate* a = m_all[i].get();
        if (a->dataBand == &dataBand && !a->inOwnBand() && (visible || a->countInvisible))
            a->add(m_warn);
    }
    m_counted.clear();
}

void Aggregates::bandPrinted(const Band& band)
{
    // An aggregate in its own data band is passed over, or it would start again at each row.
    for (const auto& a : m_all)
        if (a->printedIn == &band && !a->running && !a->inOwnBand())
            a->reset();
}

void Aggregates::resetAll()
{
    for (const auto& a : m_all)
        a->reset();
}

}  // namespace rpt::engine
