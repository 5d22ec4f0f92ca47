/*
 * Edits a list of text lines, with optional objects beside them, whether the list has its own
 * storage or is fetched from a host. Own data is changed in place through pointers; a host's list
 * is changed in a copy that commit() hands back. Edits keep the lines, the objects and a running
 * character total in step, and the size limits are tested before anything is changed. Searching
 * and sorting share compareLines, because the binary search in a sorted list works only if the
 * lines were ordered by the same comparison.
 */
#include "platform/script/StringListEdit.h"

#include "platform/script/Errors.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace ps::lists {

namespace {

// Report scripts sort the suite's German texts: "Äpfel" belongs beside
// "apfel", not after "Zucker". Collators are not safe to share between
// threads, so each thread has its own.
QCollator makeCollator(Qt::CaseSensitivity sensitivity)
{
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(sensitivity);
    return collator;
}

[[noreturn]] void tooLong(const char* what, qint64 limit)
{
    throw RuntimeError(QStringLiteral("List too long: more than %1 %2").arg(limit).arg(QLatin1String(what)));
}

qint64 charactersOf(const QStringList& lines)
{
    qint64 characters = 0;
    for (const QString& line : lines)
        characters += line.size();
    return characters;
}

}  // namespace

int compareLines(const QString& a, const QString& b, bool caseSensitive)
{
    static thread_local QCollator sensitive = makeCollator(Qt::CaseSensitive);
    static thread_local QCollator insensitive = makeCollator(Qt::CaseInsensitive);
    return (caseSensitive ? sensitive : insensitive).compare(a, b);
}

namespace {

// The positions of the lines in the order a stable sort gives them.
std::vector<qsizetype> sortedOrder(const QStringList& lines, bool caseSensitive)
{
    // Positions are sorted instead of the lines themselves, so that sort() can move the objects by
    // the same order: the lines "b", "a" give 1, 0.
    std::vector<qsizetype> order(static_cast<size_t>(lines.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return compareLines(lines.at(a), lines.at(b), caseSensitive) < 0;
    });
    return order;
}

}  // namespace

// Takes 64 bits so that the test comes before the narrowing. An index equal to count is refused,
// which is why insert() has its own test.
qsizetype checkedIndex(qint64 index, qsizetype count)
{
    if (index < 0 || index >= count)
        throw RuntimeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return static_cast<qsizetype>(index);
}

ListEdit::ListEdit(ListData& data) : m_data(data)
{
    // A null m_objects marks a host's list from here on, and the other methods test it before they
    // touch objects.
    if (data.isOwn()) {
        m_lines = &data.own;
        m_objects = &data.objects;
        m_characters = &data.ownCharacters;
    } else {
        m_copy = data.get();
        m_lines = &m_copy;
        m_objects = nullptr;
        m_characters = &m_copyCharacters;  // counted when first needed
    }
}

void ListEdit::commit()
{
    if (!m_data.isOwn())
        m_data.set(m_copy);
}

// A negative total means not counted yet. The reference lets callers adjust the total in place
// instead of counting all lines again.
qint64& ListEdit::characters()
{
    if (*m_characters < 0)
        *m_characters = charactersOf(*m_lines);
    return *m_characters;
}

void ListEdit::checkRoom(qint64 characters)
{
    if (count() >= kMaxListLines)
        tooLong("lines", kMaxListLines);
    if (this->characters() + characters > kMaxTextLength)
        tooLong("characters", kMaxTextLength);
}

// Guards insert() and replace(), where a caller picks the position and could break the order that
// find() relies on.
void ListEdit::refuseSorted() const
{
    if (options().sorted)
        throw RuntimeError(QStringLiteral("Operation not allowed on sorted list"));
}

Value ListEdit::object(qsizetype i) const
{
    checkedIndex(i, count());
    if (!m_objects || m_objects->empty() || (*m_objects)[i].isEmpty())
        return Value::object(nullptr);
    return (*m_objects)[i];
}

// Needs sorted lines. The index is set even on failure, to the place where the line belongs: "b"
// in "a", "c" gives false and 1.
bool ListEdit::find(const QString& s, qsizetype& index) const
{
    const bool caseSensitive = options().caseSensitive;
    auto at = std::lower_bound(m_lines->begin(), m_lines->end(), s, [&](const QString& line, const QString& key) {
        return compareLines(line, key, caseSensitive) < 0;
    });
    index = at - m_lines->begin();
    return at != m_lines->end() && compareLines(*at, s, caseSensitive) == 0;
}

qsizetype ListEdit::indexOf(const QString& s) const
{
    qsizetype index = -1;
    if (options().sorted)
        return find(s, index) ? index : -1;
    for (qsizetype i = 0; i < count(); ++i)
        if (compareLines(m_lines->at(i), s, options().caseSensitive) == 0)
            return i;
    return -1;
}

qsizetype ListEdit::add(const QString& s, const Value& object)
{
    qsizetype index = count();
    // A failed find() still moves index from the end to the sorted place. Under Ignore the index
    // of the existing line is returned and the new object is not stored; accepted duplicates go in
    // before their equals.
    if (options().sorted && find(s, index)) {
        if (options().duplicates == Duplicates::Ignore)
            return index;
        if (options().duplicates == Duplicates::Error)
            throw RuntimeError(QStringLiteral("String list does not allow duplicates"));
    }
    insertAt(index, s, object);
    return index;
}

void ListEdit::insert(qsizetype i, const QString& s)
{
    refuseSorted();
    if (i < 0 || i > count())
        throw RuntimeError(QStringLiteral("List index out of bounds (%1)").arg(i));
    insertAt(i, s, Value());
}

void ListEdit::insertAt(qsizetype i, const QString& s, const Value& object)
{
    // Must come before the insertion: besides testing the limits it makes sure the total is
    // counted. Counted afterwards, the total would already include the new line and then have its
    // size added twice.
    checkRoom(s.size());
    m_lines->insert(i, s);
    characters() += s.size();
    if (m_objects && !m_objects->empty())
        m_objects->insert(m_objects->begin() + i, object);
    else if (!object.isEmpty())
        setObject(i, object);
}

void ListEdit::replace(qsizetype i, const QString& s)
{
    refuseSorted();
    QString& line = (*m_lines)[checkedIndex(i, count())];
    if (characters() - line.size() + s.size() > kMaxTextLength)
        tooLong("characters", kMaxTextLength);
    characters() += s.size() - line.size();
    line = s;
}

void ListEdit::remove(qsizetype i)
{
    checkedIndex(i, count());
    // Done while the line is still there, as both its size and a first count of the total need it.
    characters() -= m_lines->at(i).size();
    m_lines->removeAt(i);
    if (m_objects && !m_objects->empty())
        m_objects->erase(m_objects->begin() + i);
}

void ListEdit::exchange(qsizetype i, qsizetype j)
{
    checkedIndex(i, count());
    checkedIndex(j, count());
    m_lines->swapItemsAt(i, j);
    if (m_objects && !m_objects->empty())
        std::swap((*m_objects)[i], (*m_objects)[j]);
}

void ListEdit::setObject(qsizetype i, const Value& object)
{
    checkedIndex(i, count());
    if (!m_objects)
        return;  // a host's QStringList has no place for objects
    // An empty store means that no line has an object. The first one set gives every line a slot,
    // so positions match from then on.
    if (m_objects->empty())
        m_objects->resize(static_cast<size_t>(count()));
    (*m_objects)[i] = object;
}

void ListEdit::sort()
{
    std::vector<qsizetype> order = sortedOrder(*m_lines, options().caseSensitive);
    QStringList lines;
    lines.reserve(count());
    std::vector<Value> objects;
    for (qsizetype i : order) {
        lines.append(m_lines->at(i));
        if (m_objects && !m_objects->empty())
            objects.push_back((*m_objects)[i]);
    }
    *m_lines = std::move(lines);
    if (m_objects)
        *m_objects = std::move(objects);
}

// Limits are tested on the incoming lines, before duplicates are dropped, and errors are thrown
// before the old content is touched.
void ListEdit::assign(QStringList lines)
{
    if (lines.size() > kMaxListLines)
        tooLong("lines", kMaxListLines);
    if (charactersOf(lines) > kMaxTextLength)
        tooLong("characters", kMaxTextLength);
    if (options().sorted) {
        // Added one by one, the first of equal lines would stay and the
        // others be dropped or refused; a stable sort keeps it first.
        const bool caseSensitive = options().caseSensitive;
        QStringList sorted;
        sorted.reserve(lines.size());
        for (qsizetype i : sortedOrder(lines, caseSensitive)) {
            // Sorting puts equal lines side by side, so comparing with the last kept line is
            // enough: "b", "a", "B" without case becomes "a", "b" under Ignore.
            const bool duplicate = !sorted.isEmpty() && compareLines(sorted.back(), lines[i], caseSensitive) == 0;
            if (duplicate && options().duplicates == Duplicates::Error)
                throw RuntimeError(QStringLiteral("String list does not allow duplicates"));
            if (!duplicate || options().duplicates == Duplicates::Accept)
                sorted.append(lines[i]);
        }
        lines = std::move(sorted);
    }
    *m_characters = charactersOf(lines);
    *m_lines = std::move(lines);
    // The objects belonged to the replaced lines.
    if (m_objects)
        m_objects->clear();
}

}  // namespace ps::lists
