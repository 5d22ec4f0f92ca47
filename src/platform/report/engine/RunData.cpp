// Data bands of a run: a band once per record of its dataset (or RowCount
// times), its header and footer, its groups, and its detail bands for every
// record.

#include "platform/report/data/Dataset.h"
#include "platform/report/engine/Run.h"

namespace rpt::engine {

namespace {

// Group conditions compare as the values they are: numbers as numbers, the
// rest as text. Values without a text (objects, arrays) never compare
// equal; *incomparable says so.
bool sameValue(const ps::Value& a, const ps::Value& b, bool* incomparable)
{
    // Numbers of different types still compare, so 2 and 2.0 are equal, but the text "2" and the
    // number 2 are not.
    if (a.type() != b.type() && !(a.isNumeric() && b.isNumeric()))
        return false;
    try {
        if (a.isNumeric())
            return a.toDouble() == b.toDouble();
        return a.toString() == b.toString();
    } catch (const std::exception&) {
        *incomparable = true;
        return false;
    }
}

// Restores the Line and Line# of an outer data band when a nested one is done.
class LineScope {
public:
    explicit LineScope(SystemValues& system) : m_system(system), m_line(system.line), m_absolute(system.lineAbsolute)
    {
        m_system.line = ps::Value(0);
        m_system.lineAbsolute = ps::Value(0);
    }
    ~LineScope()
    {
        m_system.line = m_line;
        m_system.lineAbsolute = m_absolute;
    }

private:
    SystemValues& m_system;
    ps::Value m_line;
    ps::Value m_absolute;
};

}  // namespace

void Run::rowDone()
{
    ++m_rows;
    // True once in 256 rows, so that checking memory and reporting progress cost little per row.
    if ((m_rows & 0xFF) == 0) {
        checkCancelled();
        m_memory.check(QStringLiteral("data rows (page %1)").arg(m_pageCount));
        if (m_options.progress)
            m_options.progress(RunProgress{m_pageCount, m_rows, m_finalPass});
    }
}

size_t Run::changedGroup(DataNode& node)
{
    // Outermost first: a change at one level ends all levels within it, whatever their own values.
    // With three groups and a change in the second, the result is 1 and the first stays open.
    for (size_t i = 0; i < node.groups.size(); ++i) {
        GroupNode& g = node.groups[i];
        bool incomparable = false;
        if (!g.open || !sameValue(g.condition ? g.condition->eval() : ps::Value(), g.lastValue, &incomparable)) {
            if (incomparable)
                warn(QStringLiteral("%1: the condition gives a value that cannot be compared (%2); every row "
                                    "opens a new group")
                         .arg(g.header->name(), ps::Value::typeName(g.lastValue.type())));
            return i;
        }
    }
    return node.groups.size();
}

void Run::openGroups(DataNode& node, size_t from)
{
    for (size_t i = from; i < node.groups.size(); ++i) {
        GroupNode& g = node.groups[i];
        g.lastValue = g.condition ? g.condition->eval() : ps::Value();
        g.open = true;
        // The scope begins before the header prints, so a page break moves the header along with
        // its rows.
        if (g.header->keepTogether())
            beginKeep();
        printBand(*g.header);
    }
    m_system.line = ps::Value(0);
}

void Run::closeGroups(DataNode& node, size_t downTo)
{
    // Innermost first, as footers nest and endKeep() drops the scope begun last. Three groups with
    // downTo 1 close 2, then 1.
    for (size_t i = node.groups.size(); i-- > downTo;) {
        GroupNode& g = node.groups[i];
        // A group that never opened, as when the filter rejects every row, has no footer to print
        // and no keep scope to end.
        if (!g.open)
            continue;
        if (g.footer)
            printBand(*g.footer);
        if (g.header->keepTogether())
            endKeep();
        g.open = false;
    }
}

void Run::printDataRow(DataNode& node)
{
    const bool keep = node.band->keepTogether() && !node.details.empty();
    if (keep)
        beginKeep();
    printBand(*node.band, true);
    rowDone();
    for (auto& detail : node.details) {
        walkData(*detail);
        if (m_stopRequested)
            break;
    }
    // Reached after a stop as well, so each beginKeep() has its endKeep().
    if (keep)
        endKeep();
}

ds::DataSet* Run::openDataOf(DataBand& band)
{
    const Dataset* dataset = datasetOf(band);
    ds::DataSet* set = dataset ? dataset->dataSet() : nullptr;
    if (!set && band.rowCount() <= 0 && (!band.dataSet().isEmpty() || !band.dataSetName().isEmpty()))
        warn(QStringLiteral("%1: the dataset \"%2\" is not available; the band prints nothing")
                 .arg(band.name(), band.dataSetName().isEmpty() ? band.dataSet() : band.dataSetName()));
    if (set && !set->Active())
        set->Open();
    return set;
}

void Run::walkData(DataNode& node)
{
    DataBand& band = *node.band;
    ds::DataSet* set = openDataOf(band);
    const int rowCount = band.rowCount();
    if (!set && rowCount <= 0)
        return;
    // A detail band is walked anew for every master row, so it starts from its first record each
    // time.
    if (set)
        set->First();
    const bool empty = set ? set->Eof() : false;
    if (empty)
        return;
    LineScope lines(m_system);
    ExprPtr filter;
    if (!band.filter().trimmed().isEmpty())
        filter = m_expressions->compile(band.filter(), &band, QStringLiteral("Filter"), &band);
    // While the node is listed here, reprintHeaders() can repeat its header and its open group
    // headers on new pages.
    m_openNodes.push_back(&node);
    if (node.header)
        printBand(*node.header);
    // With no group open, changedGroup() gives 0 at the first accepted row, so all headers print
    // even if the values equal those of the walk before.
    for (GroupNode& g : node.groups)
        g.open = false;
    qint64 line = 0;
    int n = 0;
    // RowCount counts only without a dataset.
    while (set ? !set->Eof() : n < rowCount) {
        // Rejected rows neither open groups nor count in Line and Line#, but they do use up
        // RowCount.
        if (!filter || filter->eval().toBool()) {
            const size_t changed = changedGroup(node);
            if (changed < node.groups.size()) {
                closeGroups(node, changed);
                openGroups(node, changed);
            }
            ++line;
            m_system.line = ps::Value(m_system.line.toInt() + 1);
            m_system.lineAbsolute = ps::Value(line);
            printDataRow(node);
            if (m_stopRequested)
                break;
        }
        if (set)
            set->Next();
        ++n;
    }
    // After a stop too, the open groups and the band still get their footers.
    closeGroups(node, 0);
    if (node.footer)
        printBand(*node.footer);
    m_openNodes.pop_back();
}

}  // namespace rpt::engine
