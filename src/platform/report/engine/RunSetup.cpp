// A run's preparation: names for the script, report variables, every
// expression compiled, the script compiled and its main block run.

#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/engine/Run.h"
#include "platform/report/io/ReportLists.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SpecialViews.h"
#include "platform/report/model/TableViews.h"
#include "platform/system/DateTime.h"

#include <QDateTime>
#include <QScopeGuard>

namespace rpt::engine {

// Wires the collaborators together through raw pointers and callbacks that capture this, so the
// run has to stay at one address while they are in use. m_expressions is built first because the
// script aggregates and the band renderer both take its pointer; the run keeps the ownership of
// all three.
Run::Run(Report& report, DatasetRegistry& datasets, const RunOptions& options, PreparedReport& out,
         QStringList& warnings)
    : m_report(report), m_datasets(datasets), m_options(options), m_out(out), m_warnings(warnings),
      m_memory(options.limits.memoryBytes), m_bindings(datasets, report),
      m_styles(out.resources(), {&m_memory, [this](const QString& text) { warn(text); }}), m_text(out.resources()),
      m_scriptObjects(report, m_memory)
{
    ExpressionCompiler::Context context;
    context.report = &m_report;
    context.datasets = &m_datasets;
    context.system = &m_system;
    context.variables = &m_variables;
    context.aggregates = &m_aggregates;
    context.script = &m_script;
    // These lookups are callbacks because the page trees and the band index are filled only later,
    // by setUp and registerScriptNames. A call made before that finds nothing and gets nullptr.
    context.defaultAggregateBand = [this](const Band* band) { return defaultDataBand(band); };
    context.bandByName = [this](const QString& name) { return bandByName(name); };
    context.warn = [this](const QString& text) { warn(text); };
    m_expressions = std::make_unique<ExpressionCompiler>(std::move(context));
    ScriptAggregates::Context scriptAggregates;
    scriptAggregates.report = &m_report;
    scriptAggregates.expressions = m_expressions.get();
    scriptAggregates.bandByName = [this](const QString& name) { return bandByName(name); };
    scriptAggregates.defaultDataBand = [this](const Band* band) { return defaultDataBand(band); };
    scriptAggregates.currentBand = [this] { return runningBand(); };
    scriptAggregates.warn = [this](const QString& text) { warn(text); };
    m_scriptAggregates = std::make_unique<ScriptAggregates>(std::move(scriptAggregates));
    m_aggregates.setWarning([this](const QString& text) { warn(text); });

    BandRender::Context render;
    render.styles = &m_styles;
    render.text = &m_text;
    render.expressions = m_expressions.get();
    render.formats = &m_formats;
    render.fire = [this](Component& object, const char* event) { fire(object, event); };
    render.datasetOf = [this](const Component& object) { return datasetOf(object); };
    render.warn = [this](const QString& text) { warn(text); };
    render.maxMemoText = options.limits.maxMemoText;
    render.checkCancelled = [this] { checkCancelled(); };
    m_render = std::make_unique<BandRender>(std::move(render));
    m_engineObject = std::make_unique<EngineObject>(*this);
    m_variablesObject = std::make_unique<ReportVariablesObject>(m_variables);
    // The report keeps a plain pointer to an object this run owns; the destructor takes it back.
    m_report.setScriptVariables(m_variablesObject.get());
}

Run::~Run()
{
    // m_variablesObject dies with the run while the report, held by reference, lives on. Without
    // this reset the report would keep a dangling pointer.
    m_report.setScriptVariables(nullptr);
}

// Passes each distinct text on once per run, so a problem repeated on every data row gives one
// message. The text goes to the host's callback if there is one, otherwise to the warnings list,
// not to both.
void Run::warn(const QString& text)
{
    if (m_warned.contains(text))
        return;
    m_warned.insert(text);
    if (m_options.warning)
        m_options.warning(text);
    else
        m_warnings.push_back(text);
}

// Cancels by exception, so callers must leave their state consistent when it unwinds. Without a
// host callback this does nothing.
void Run::checkCancelled()
{
    if (m_options.cancelled && m_options.cancelled())
        throw RunCancelled();
}

// The index holds lower-case names, so " Header1 " finds the band named "header1". Unnamed bands
// are not indexed by registerScriptNames, hence an empty name gives nullptr, which is what ends a
// chain in checkChildChains.
const Band* Run::bandByName(const QString& name) const
{
    return m_bandsByName.value(name.trimmed().toLower(), nullptr);
}

// Finds the page that is the band's direct parent and leaves the choice to that page's analysed
// bands. A null band, or one whose parent is no analysed page, gives nullptr.
const Band* Run::defaultDataBand(const Band* band) const
{
    for (const auto& [page, bands] : m_pageBands)
        if (band && band->parent() == page)
            return bands.defaultDataBand(band);
    return nullptr;
}

const Dataset* Run::datasetOf(const Component& object) const
{
    return m_bindings.of(object);
}

// Runs the script procedure that setUp recorded for this object and event, and returns quietly if
// there is none. The object's address is the key, so a copy of a component has no handlers of its
// own here.
void Run::fire(Component& object, const char* event)
{
    auto handlers = m_handlers.constFind(&object);
    if (handlers == m_handlers.constEnd())
        return;
    // The key only wraps the caller's characters to save a copy per event; it must not be stored,
    // as it does not own them.
    auto handler = handlers->constFind(QByteArray::fromRawData(event, qstrlen(event)));
    if (handler == handlers->constEnd())
        return;
    m_running.push_back(&object);
    // The pop happens even when the script throws. A leftover entry would make runningBand answer
    // with an object whose event is long over.
    const auto done = qScopeGuard([this] { m_running.pop_back(); });
    m_script.callEvent(handler.value(), &object, object.name(), QString::fromLatin1(event));
}

// Takes the innermost running event's object and climbs through its parents, starting with the
// object itself. For a memo's event that is the band holding the memo; for an event of the page or
// report it is nullptr.
const Band* Run::runningBand() const
{
    if (m_running.empty())
        return nullptr;
    for (const Component* c = m_running.back(); c; c = c->parentComponent())
        if (const auto* band = qobject_cast<const Band*>(c))
            return band;
    return nullptr;
}

namespace {

// Tells whether a name can be written in the script as one word: "Memo1" and "_x" pass, "1st", "My
// Data" and the empty name do not. Letters outside ASCII pass too.
bool isIdentifier(const QString& name)
{
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_'))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

}  // namespace

// The order decides who gets a contested name, since objects and datasets are added only if
// hasName finds the name free: Report and Engine come first, then the components, the datasets'
// user names, and last the data components.
void Run::registerScriptNames()
{
    m_scriptObjects.addClasses(m_script.interpreter());
    m_script.interpreter().setCallResolver(
        [this](const ps::HostCall& call) { return m_scriptAggregates->claim(call); });
    // A script that loops for ever is stopped there (ReportRunner turns the
    // interruption into RunCancelled).
    m_script.interpreter().setInterruptCheck(m_options.cancelled);
    // Script values are checked against the same memory budget that the styles use, not a separate
    // one.
    m_script.interpreter().setMemoryCheck(
        [this](qint64 more) { m_memory.check(QStringLiteral("script values"), more); });
    m_script.addObject(QStringLiteral("Report"), &m_report);
    m_script.addObject(QStringLiteral("Engine"), m_engineObject.get());
    for (Component* object : m_report.allObjects()) {
        if (object->isListElement())
            continue;
        const QString name = object->name();
        if (isIdentifier(name) && !m_script.hasName(name))
            m_script.addObject(name, object);
        // Bands are indexed even if their name is no identifier or is already taken in the script,
        // because child bands and aggregates refer to them by text. If two names differ only in
        // case, the later band replaces the earlier one.
        if (auto* band = qobject_cast<Band*>(object))
            if (!name.isEmpty())
                m_bandsByName.insert(name.toLower(), band);
    }
    // Datasets by their user names and by the names of their data components.
    for (const QString& userName : m_datasets.names())
        if (const Dataset* set = m_datasets.find(userName); set && set->dataSet())
            if (isIdentifier(userName) && !m_script.hasName(userName))
                m_script.addObject(userName, set->dataSet());
    for (const DatasetLink& link : reportDatasets(m_report)) {
        // Keeps what follows the last dot: "Module.Query1" becomes "Query1", and a name without a
        // dot stays whole.
        const QString component = link.dataSet.section(u'.', -1);
        const Dataset* set = m_datasets.find(link.dataSetName);
        if (set && set->dataSet() && isIdentifier(component) && !m_script.hasName(component))
            m_script.addObject(component, set->dataSet());
    }
    // System values, variables and data references are the run's names.
    m_script.setResolver([this](const ps::HostName& name) -> std::optional<ps::HostBinding> {
        // Fields are tried first, then system values, then report variables, so a system value
        // hides a variable of the same name.
        if (name.isField()) {
            // The reference is built once, when the name is bound; the reader evaluates it anew on
            // each read and so follows the current record. The lambda's copy of the pointer keeps
            // the expression alive.
            ExprPtr field =
                m_expressions->reference(name.written(), true, name.name, name.field, QStringLiteral("script"));
            return ps::HostBinding::reader([field] { return field->eval(); });
        }
        // Binds to the value's address, so the script sees later changes without another lookup.
        if (const ps::Value* place = m_system.find(name.name)) {
            // Page and line numbers are integers: the compiler's integer operators apply.
            ps::HostBinding binding = ps::HostBinding::at(place);
            if (place->isInt())
                binding.typed(ps::VarType::Int);
            return binding;
        }
        // The reader keeps the variable's address and asks it on each read, so values and
        // expressions set after binding still take effect. This relies on variables staying in
        // place when others are added.
        if (Variable* variable = m_variables.find(name.name))
            return ps::HostBinding::reader([variable] { return variable->read(); });
        return std::nullopt;
    });
}

// Works in passes: layout texts as plain values, then the host's values over them, then
// expressions for the rest. All names exist before the first expression is compiled, so one
// variable may refer to another declared further down.
void Run::setUpVariables()
{
    for (const ReportVariable& v : reportVariables(m_report)) {
        if (v.name.trimmed().isEmpty() || v.name.startsWith(u' '))
            continue;
        Variable& variable = m_variables.add(v.name);
        variable.value = ps::Value(v.value);
    }
    for (const auto& [name, value] : m_options.variables) {
        Variable& variable = m_variables.add(name);
        variable.value = ps::Value::fromVariant(value);
        // Leaves no expression on the variable, so the host's value is what counts.
        variable.expression = nullptr;
    }
    // Layout variables hold expressions; those given by the host are values.
    for (const ReportVariable& v : reportVariables(m_report)) {
        Variable* variable = m_variables.find(v.name);
        if (!variable || v.value.trimmed().isEmpty())
            continue;
        bool overridden = false;
        // Case is ignored and the layout name is trimmed: a host value for "total" overrides the
        // layout's "Total", whose text is then not compiled at all.
        for (const auto& given : m_options.variables)
            overridden = overridden || given.first.compare(v.name.trimmed(), Qt::CaseInsensitive) == 0;
        if (overridden)
            continue;
        // Only compiled here; evaluation waits for each read, when data and system values may have
        // changed.
        ExprPtr expr = m_expressions->compile(v.value, &m_report, QStringLiteral("variable %1").arg(v.name), nullptr);
        variable->expression = [expr] { return expr->eval(); };
    }
}

void Run::compileExpressions()
{
    // Memos and table cells; band: where they print, nullptr outside bands.
    const auto prepare = [this](View* view, Band* band) {
        if (auto* memo = qobject_cast<MemoView*>(view))
            m_render->prepare(*memo, band);
        if (auto* table = qobject_cast<TableObject*>(view))
            for (TableRow* row : table->rows())
                for (TableCell* cell : row->childrenOfType<TableCell>())
                    m_render->prepare(*cell, band);
    };
    for (auto& [page, bands] : m_pageBands) {
        for (View* view : page->childrenOfType<View>())
            prepare(view, nullptr);
        for (Band* band : page->bands()) {
            for (View* view : band->views())
                prepare(view, band);
            if (auto* data = qobject_cast<DataBand*>(band); data && !data->filter().trimmed().isEmpty())
                m_expressions->compile(data->filter(), data, QStringLiteral("Filter"), data);
        }
        // Calls itself for nested details, which is why it is a std::function and not auto. The
        // compiled condition is stored in the node itself, so the nodes must be taken by
        // reference.
        std::function<void(DataNode&)> groups = [&](DataNode& node) {
            for (GroupNode& g : node.groups)
                g.condition =
                    m_expressions->compile(g.header->condition(), g.header, QStringLiteral("Condition"), g.header);
            for (auto& detail : node.details)
                groups(*detail);
        };
        for (auto* tree : {&bands.masters, &bands.verticalMasters})
            for (auto& master : *tree)
                groups(*master);
    }
}

// A plain text search that ignores case, so a mention in a script comment or inside a longer word
// also counts. The option for two passes answers yes without searching.
bool Run::usesTotalPages() const
{
    if (m_report.engineOptions()->doublePass())
        return true;
    for (Component* object : m_report.allObjects())
        if (auto* memo = qobject_cast<MemoView*>(object))
            if (memo->text().contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                return true;
    return m_report.scriptText().contains(QLatin1String("TotalPages"), Qt::CaseInsensitive);
}

// The order of steps matters: pages are analysed before anything asks for their bands, names are
// registered before the child chains are followed, variables are declared before the script is
// compiled, and handlers are matched last, when the script's procedures are known.
void Run::setUp()
{
    m_report.publishObjectNames();
    // Date and time come from one clock reading, so they cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const double today = sys::fromDate(now.date());
    m_system.date = ps::Value::date(today);
    m_system.time = ps::Value::date(sys::fromTime(now.time()));
    m_system.copyName = ps::Value(QString());

    for (ReportPage* page : m_report.reportPages())
        m_pageBands.emplace(page, analysePage(*page));
    // Sub-reports: the pages they print, and no page that prints itself
    // through them (the run would never end).
    QMultiHash<const ReportPage*, std::pair<const SubreportView*, const ReportPage*>> printsPage;
    for (Component* object : m_report.allObjects())
        if (auto* sub = qobject_cast<SubreportView*>(object))
            for (ReportPage* page : m_report.reportPages())
                if (page->hasName(sub->page())) {
                    m_subreportPages.insert(page);
                    QObject* owner = sub->parent();
                    // A sub-report may sit inside a band, so the climb goes on until a page is
                    // reached.
                    while (owner && !qobject_cast<ReportPage*>(owner))
                        owner = owner->parent();
                    if (owner)
                        printsPage.insert(static_cast<ReportPage*>(owner), {sub, page});
                }
    for (ReportPage* start : m_report.reportPages()) {
        // Depth-first from each page over what its sub-reports print.
        std::vector<std::pair<const SubreportView*, const ReportPage*>> todo;
        for (const auto& edge : printsPage.values(start))
            todo.push_back(edge);
        QSet<const ReportPage*> seen;
        while (!todo.empty()) {
            const auto [sub, page] = todo.back();
            todo.pop_back();
            // Coming back to the start means a loop. If A prints B and B prints A, the search from
            // A takes B, queues B's edge to A, and throws on that edge.
            if (page == start)
                throw Error(QStringLiteral("%1: the sub-report prints the page \"%2\", which contains it")
                                .arg(sub->name(), sub->page()));
            // Stops a loop that does not include the start from running for ever here; it is
            // reported when the search starts from one of its own pages.
            if (seen.contains(page))
                continue;
            seen.insert(page);
            for (const auto& edge : printsPage.values(page))
                todo.push_back(edge);
        }
    }
    for (auto& [page, bands] : m_pageBands)
        for (Band* skipped : bands.skipped)
            warn(QStringLiteral("%1: %2 bands are not printed")
                     .arg(skipped->name(), QString::fromLatin1(skipped->elementName())));

    registerScriptNames();
    // Needs the band index that registerScriptNames has just filled.
    checkChildChains();
    // Declares the names only, so that the resolver finds them while the script is compiled;
    // setUpVariables fills in the values afterwards.
    for (const ReportVariable& v : reportVariables(m_report))
        if (!v.name.trimmed().isEmpty() && !v.name.startsWith(u' '))
            m_variables.add(v.name);
    for (const auto& given : m_options.variables)
        m_variables.add(given.first);
    m_script.compile(m_report.scriptText());
    m_scriptAggregates->scriptCompiled();
    setUpVariables();
    compileExpressions();

    // Event attributes that name procedures of the script; the others name
    // handlers of the host program that made the layout and are ignored.
    QList<Component*> objects = m_report.allObjects();
    // The report's own events are recorded as well, under its address like any component's.
    objects.prepend(&m_report);
    for (Component* object : objects)
        for (const auto& [event, procedure] : object->eventHandlers())
            if (!procedure.trimmed().isEmpty() && m_script.hasProcedure(procedure.trimmed()))
                m_handlers[object].insert(event, procedure.trimmed());
}

// A band prints its child after itself, the child its own child, and so on:
// a chain that comes back to a band would print for ever.
void Run::checkChildChains() const
{
    QSet<const Band*> cleared;  // bands whose chains end
    for (Component* object : m_report.allObjects()) {
        const auto* start = qobject_cast<const Band*>(object);
        if (!start)
            continue;
        std::vector<const Band*> chain;
        // The walk ends at a band without a known child or at one already cleared, so shared tails
        // are followed once.
        for (const Band* band = start; band && !cleared.contains(band); band = bandByName(band->child())) {
            // For A → B → C → B the chain holds A, B, C when B turns up again. The loop starts at
            // B, so the message names C and shows "B → C → B", leaving out A, which only leads
            // into it.
            const auto loop = std::find(chain.begin(), chain.end(), band);
            if (loop != chain.end()) {
                QStringList names;
                for (auto it = loop; it != chain.end(); ++it)
                    names << (*it)->name();
                throw FatalError(QStringLiteral("%1: the chain of child bands returns to itself (%2 → %3)")
                                     .arg(chain.back()->name(), names.join(QStringLiteral(" → ")), band->name()));
            }
            chain.push_back(band);
        }
        for (const Band* band : chain)
            cleared.insert(band);
    }
}

// An unknown name gives an invalid QVariant and does not create the variable.
QVariant ReportVariablesObject::Item(const QString& name) const
{
    Variable* variable = m_variables.find(name);
    return variable ? variable->read().toVariant() : QVariant();
}

// Dropping the expression makes the assigned value permanent: a variable that was calculated on
// each read is a fixed value from here on.
void ReportVariablesObject::SetItem(const QString& name, const QVariant& value)
{
    Variable& variable = m_variables.add(name);
    variable.expression = nullptr;
    variable.value = ps::Value::fromVariant(value);
}

}  // namespace rpt::engine
