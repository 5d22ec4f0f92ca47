#include "platform/report/engine/Aggregates.h"

#include <cmath>

namespace rpt::engine {

void Aggregate::reset()
{
    count = 0;
    sum = 0;
    integral = true;
    extreme = ps::Value();
    value = kind == AggregateKind::Min || kind == AggregateKind::Max ? ps::Value() : ps::Value(0);
}

namespace {

bool less(const ps::Value& a, const ps::Value& b)
{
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
    m_all.push_back(std::move(aggregate));
    return *m_all.back();
}

void Aggregates::rowPrinted(const Band& dataBand, bool visible)
{
    for (const auto& a : m_all)
        if (a->dataBand == &dataBand && (visible || a->countInvisible))
            a->add(m_warn);
}

void Aggregates::bandPrinted(const Band& band)
{
    for (const auto& a : m_all)
        if (a->printedIn == &band && !a->running)
            a->reset();
}

void Aggregates::resetAll()
{
    for (const auto& a : m_all)
        a->reset();
}

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Index of the parenthesis that closes the one at open, skipping strings; -1 when none.
qsizetype closingParen(const QString& text, qsizetype open, std::vector<qsizetype>& commas)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            if (end < 0)
                return -1;
            i = end;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            if (--depth == 0)
                return c == u')' ? i : -1;
        } else if (c == u',' && depth == 1) {
            commas.push_back(i);
        }
    }
    return -1;
}

}  // namespace

std::vector<AggregateCall> findAggregateCalls(const QString& text, const std::function<bool(const QString&)>& isBand)
{
    static const struct {
        const char* name;
        AggregateKind kind;
    } kNames[] = {{"SUM", AggregateKind::Sum},
                  {"COUNT", AggregateKind::Count},
                  {"AVG", AggregateKind::Avg},
                  {"MIN", AggregateKind::Min},
                  {"MAX", AggregateKind::Max}};
    std::vector<AggregateCall> calls;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            i = end < 0 ? text.size() : end + 1;
            continue;
        }
        if (!(c.isLetter() || c == u'_') || (i > 0 && (isNameChar(text.at(i - 1)) || text.at(i - 1) == u'.'))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isNameChar(text.at(end)))
            ++end;
        const QString word = text.mid(i, end - i);
        qsizetype open = end;
        while (open < text.size() && text.at(open).isSpace())
            ++open;
        const auto* known = std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& k) {
            return word.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0;
        });
        std::vector<qsizetype> commas;
        const qsizetype close = known != std::end(kNames) && open < text.size() && text.at(open) == u'('
                                    ? closingParen(text, open, commas)
                                    : -1;
        if (close < 0) {
            i = end;
            continue;
        }
        QStringList args;
        qsizetype from = open + 1;
        for (qsizetype comma : commas) {
            args << text.mid(from, comma - from).trimmed();
            from = comma + 1;
        }
        args << text.mid(from, close - from).trimmed();
        AggregateCall call{known->kind, i, close + 1, {}, {}, 0};
        bool ok = true;
        if (call.kind == AggregateKind::Count) {
            ok = args.size() <= 2 && !args[0].isEmpty();
            call.band = args.value(0);
            call.flags = args.value(1).toInt();
        } else {
            ok = args.size() <= 3 && !args[0].isEmpty();
            call.argument = args.value(0);
            call.band = args.value(1);
            call.flags = args.value(2).toInt();
            if ((call.kind == AggregateKind::Min || call.kind == AggregateKind::Max) && args.size() >= 2 &&
                !isBand(call.band))
                ok = false;
        }
        if (ok && !call.band.isEmpty() && !isBand(call.band))
            ok = false;
        if (!ok) {
            i = end;
            continue;
        }
        calls.push_back(call);
        i = close + 1;
    }
    return calls;
}

}  // namespace rpt::engine
