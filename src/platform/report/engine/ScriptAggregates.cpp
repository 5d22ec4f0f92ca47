/*
 * Binds aggregate calls in script code to compiled report expressions, one for each band a call
 * may run for. claim() recognises a call, finds its bands through an index of the event handlers
 * and returns a reader that shares the call's Site. Sites claimed before scriptCompiled() wait in
 * m_pending and have no expressions until then. At run time read() picks the expression of the
 * current band, or compiles one on the spot.
 */
#include "platform/report/engine/ScriptAggregates.h"

#include "platform/report/expr/Slot.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/Report.h"
#include "platform/script/Errors.h"

#include <algorithm>

namespace rpt::engine {

namespace {

std::optional<expr::AggregateKind> aggregateKind(const QString& name)
{
    static const std::pair<const char*, expr::AggregateKind> kNames[] = {{"SUM", expr::AggregateKind::Sum},
                                                                         {"COUNT", expr::AggregateKind::Count},
                                                                         {"AVG", expr::AggregateKind::Avg},
                                                                         {"MIN", expr::AggregateKind::Min},
                                                                         {"MAX", expr::AggregateKind::Max}};
    for (const auto& [word, kind] : kNames)
        if (name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

// The band an object lies in (a band itself); nullptr for pages, the report
// and objects on a page outside bands.
const Band* bandOf(const Component* object)
{
    for (const Component* c = object; c; c = c->parentComponent())
        if (const auto* band = qobject_cast<const Band*>(c))
            return band;
    return nullptr;
}

}  // namespace

void ScriptAggregates::indexEvents()
{
    if (m_indexed)
        return;
    m_indexed = true;
    QList<Component*> objects = m_context.report->allObjects();
    // The report's own event handlers are indexed too; like those of pages, they are entered under
    // nullptr.
    objects.prepend(m_context.report);
    for (const Component* object : objects) {
        if (const auto* band = qobject_cast<const Band*>(object))
            m_allBands.push_back(band);
        for (const auto& [event, procedure] : object->eventHandlers()) {
            if (procedure.trimmed().isEmpty())
                continue;
            // Keys are trimmed and lower-case, so the look-up in bandsFor() must lower its name as
            // well.
            std::vector<const Band*>& bands = m_eventBands[procedure.trimmed().toLower()];
            const Band* band = bandOf(object);
            if (std::find(bands.begin(), bands.end(), band) == bands.end())
                bands.push_back(band);
        }
    }
}

std::vector<const Band*> ScriptAggregates::bandsFor(const QString& procedure, bool bandGiven)
{
    indexEvents();
    std::vector<const Band*> bands;
    auto named = m_eventBands.constFind(procedure.toLower());
    if (!procedure.isEmpty() && named != m_eventBands.constEnd()) {
        bands = named.value();
    } else {
        // Nothing tells which band runs this code, so every band is foreseen, and nullptr for
        // running outside bands.
        bands = m_allBands;
        bands.push_back(nullptr);
    }
    // Without a named band, only bands that have a default data band can count. The list may end
    // up empty, which claim() turns into an error.
    if (!bandGiven)
        std::erase_if(bands, [this](const Band* band) { return !band || !m_context.defaultDataBand(band); });
    return bands;
}

std::optional<ps::HostBinding> ScriptAggregates::claim(const ps::HostCall& call)
{
    const std::optional<expr::AggregateKind> kind = aggregateKind(call.name);
    if (!kind)
        return std::nullopt;
    auto site = std::make_shared<Site>();
    // Puts the call into the form of a memo slot, so the slot parser decides whether the second
    // argument is a band: MAX(a, b) is an aggregate only if b names one.
    site->text = QStringLiteral("%1(%2)").arg(call.name, call.arguments.trimmed());
    const expr::Slot slot = expr::parseSlot(
        site->text, [this](const QString& name) { return m_context.bandByName(name.trimmed()) != nullptr; });
    if (slot.form == expr::Slot::Form::Invalid)
        throw ps::FunctionError(QStringLiteral("%1: %2").arg(site->text, slot.failure->describe()));
    if (slot.form != expr::Slot::Form::Aggregate) {
        if (*kind == expr::AggregateKind::Min || *kind == expr::AggregateKind::Max)
            return std::nullopt;  // Min(a, b) of the functions
        throw ps::FunctionError(QStringLiteral("%1: %2(%3) expected, with a band of the report")
                                    .arg(site->text, call.name,
                                         *kind == expr::AggregateKind::Count
                                             ? QStringLiteral("band[, flags]")
                                             : QStringLiteral("expression[, band[, flags]]")));
    }
    site->where = call.procedure.isEmpty() ? QStringLiteral("script") : call.procedure;
    site->bandGiven = !slot.aggregates.front().band.isEmpty();
    site->bands = bandsFor(call.procedure, site->bandGiven);
    if (site->bands.empty())
        throw ps::FunctionError(
            QStringLiteral("%1: no data band to count: the objects whose events call it lie in no band (name the data "
                           "band as the second argument)")
                .arg(site->text));
    if (m_scriptCompiled) {
        for (const Band* band : site->bands)
            compileFor(*site, band);
    } else {
        m_pending.push_back(site);
    }
    // The reader shares ownership of the site, so it sees the expressions that scriptCompiled()
    // adds after this call returns.
    return ps::HostBinding::reader([this, site] { return read(*site); });
}

void ScriptAggregates::scriptCompiled()
{
    m_scriptCompiled = true;
    for (const auto& site : m_pending)
        for (const Band* band : site->bands)
            compileFor(*site, band);
    m_pending.clear();
}

// Band is part of each entry because the same text compiles to a separate expression for each
// band.
void ScriptAggregates::compileFor(Site& site, const Band* band)
{
    site.reads.emplace_back(band, m_context.expressions->compile(site.text, nullptr, site.where, band));
}

ps::Value ScriptAggregates::read(Site& site)
{
    const Band* band = m_context.currentBand();
    // nullptr is a key like the others, used by calls that name their band and run outside one.
    for (const auto& [foreseen, value] : site.reads)
        if (foreseen == band)
            return value->eval();
    // Comes before the warning and the compiling: a call that names its band may go on without a
    // current one, the others have nothing to count.
    if (!site.bandGiven && (!band || !m_context.defaultDataBand(band)))
        throw ps::FunctionError(QStringLiteral("%1: no data band to count: the call runs outside a band's print (name "
                                               "the data band as the second argument)")
                                    .arg(site.text));
    m_context.warn(QStringLiteral("%1: %2 runs for %3, which none of the events naming %1 is in: it counts from "
                                  "this call on")
                       .arg(site.where, site.text, band ? band->name() : QStringLiteral("no band")));
    // The new entry is found by the next call for this band, so the warning comes once per call
    // site and band.
    compileFor(site, band);
    return site.reads.back().second->eval();
}

}  // namespace rpt::engine
