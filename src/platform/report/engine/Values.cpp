/*
 * Resolves system values and report variables by name, ignoring case and surrounding spaces, and
 * computes variables that carry an expression. Lookups hand out pointers to the stored objects, so
 * a caller can bind once and read later values through them. All variables of one owner share a
 * stack of running evaluations, which is how a circular definition is noticed.
 */
#include "platform/report/engine/Values.h"

#include "platform/report/Error.h"

#include <QScopeGuard>
#include <QStringList>

namespace rpt::engine {

const ps::Value* SystemValues::find(const QString& name) const
{
    const QString n = name.trimmed().toLower();
    if (n == u"page")
        return &page;
    if (n == u"page#")
        return &pageNumber;
    if (n == u"totalpages")
        return &totalPages;
    if (n == u"totalpages#")
        return &totalPagesNumbered;
    if (n == u"line")
        return &line;
    if (n == u"line#")
        return &lineAbsolute;
    if (n == u"copyname#")
        return &copyName;
    if (n == u"date")
        return &date;
    if (n == u"time")
        return &time;
    return nullptr;
}

Variable* Variables::find(const QString& name)
{
    return m_byName.value(name.trimmed().toLower(), nullptr);
}

ps::Value Variable::read()
{
    if (!expression)
        return value;
    std::vector<const Variable*>& reading = owner->m_reading;
    const auto loop = std::find(reading.begin(), reading.end(), this);
    if (loop != reading.end()) {
        QStringList names;
        // Names start at the loop, not at the outermost read: with A, X, Y on the stack and X read
        // again, the text is "X → Y → X".
        for (auto it = loop; it != reading.end(); ++it)
            names << (*it)->name;
        names << name;
        throw FatalError(QStringLiteral("report variable %1: its expression refers to itself (%2)")
                             .arg(name, names.join(QStringLiteral(" → "))));
    }
    reading.push_back(this);
    // Pops on a throw as well; an entry left behind would make the next read look circular.
    const auto done = qScopeGuard([&reading] { reading.pop_back(); });
    return expression();
}

Variable& Variables::add(const QString& name)
{
    if (Variable* existing = find(name))
        return *existing;
    m_all.push_back(std::make_unique<Variable>());
    m_all.back()->owner = this;
    m_all.back()->name = name.trimmed();
    m_byName.insert(name.trimmed().toLower(), m_all.back().get());
    return *m_all.back();
}

}  // namespace rpt::engine
