/*
 * Carries out a script's reads, writes and calls on string lists. A member's name is looked up in
 * one table, and the number found there selects the case in the functions below; plain members and
 * methods also keep it in the caller's cache. Lines are changed through a ListEdit, and a host
 * object's property gets the result only at commit(), so an error before it leaves the property as
 * it was. Settings are written straight into the list's shared options, and hostList() hands out
 * one list per object and property so that they last between accesses.
 */
#include "platform/script/StringLists.h"

#include "platform/script/Errors.h"
#include "platform/script/StringListEdit.h"
#include "platform/script/StringListText.h"

#include <QHash>
#include <utility>

namespace ps::bridge {

namespace {

using lists::ListEdit;

// None is what an unknown name gives; no switch below has a case for it, so it ends in their
// default branches.
enum class Member {
    None,
    // properties
    Text,
    Count,
    CommaText,
    DelimitedText,
    Delimiter,
    QuoteChar,
    StrictDelimiter,
    Sorted,
    Duplicates,
    CaseSensitive,
    // indexed properties
    Strings,
    Objects,
    Names,
    ValueFromIndex,
    Values,
    // methods
    Add,
    AddObject,
    Insert,
    Delete,
    Clear,
    IndexOf,
    IndexOfName,
    Find,
    Sort,
    Exchange,
    Free,
};

struct MemberName {
    const char* name;
    Member member;
};

// A member without a row here can't be reached from a script, as memberNamed() would return None
// for it.
constexpr MemberName kMembers[] = {
    {"Text", Member::Text},
    {"Count", Member::Count},
    {"CommaText", Member::CommaText},
    {"DelimitedText", Member::DelimitedText},
    {"Delimiter", Member::Delimiter},
    {"QuoteChar", Member::QuoteChar},
    {"StrictDelimiter", Member::StrictDelimiter},
    {"Sorted", Member::Sorted},
    {"Duplicates", Member::Duplicates},
    {"CaseSensitive", Member::CaseSensitive},
    {"Strings", Member::Strings},
    {"Objects", Member::Objects},
    {"Names", Member::Names},
    {"ValueFromIndex", Member::ValueFromIndex},
    {"Values", Member::Values},
    {"Add", Member::Add},
    {"AddObject", Member::AddObject},
    {"Insert", Member::Insert},
    {"Delete", Member::Delete},
    {"Clear", Member::Clear},
    {"IndexOf", Member::IndexOf},
    {"IndexOfName", Member::IndexOfName},
    {"Find", Member::Find},
    {"Sort", Member::Sort},
    {"Exchange", Member::Exchange},
    {"Free", Member::Free},
};

Member memberNamed(const QString& name)
{
    for (const MemberName& m : kMembers)
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return m.member;
    return Member::None;
}

// The cache's key for string lists; host objects' keys are QMetaObjects.
constexpr char kListKey = 0;

Member memberNamed(const QString& name, MemberCache& cache)
{
    // The name isn't compared again once the key matches, so a cache has to stay with one name. An
    // unknown name is remembered too, as None.
    if (cache.key != &kListKey) {
        cache.key = &kListKey;
        cache.kind = static_cast<int>(memberNamed(name));
    }
    return static_cast<Member>(cache.kind);
}

[[noreturn]] void unknownMember(const QString& name)
{
    throw RuntimeError(QStringLiteral("Unknown member '%1' of TStrings").arg(name));
}

// Precondition: the value holds a list, as its type isn't tested here. The data is shared by the
// values that were copied from one another, so a change through the reference shows in all of
// them.
ListData& dataOf(const Value& list)
{
    return *list.listRaw();
}

lists::DelimitedFormat formatOf(const ListOptions& options)
{
    return {options.delimiter, options.quoteChar, options.strictDelimiter};
}

// CommaText is delimited text with a comma, double quotes and blanks.
const lists::DelimitedFormat kCommaFormat;

QChar charOf(const Value& value)
{
    // The text must be exactly one character long, so an empty text is refused too. The number 5
    // is accepted as '5', while 10 is not.
    const QString text = value.toString();
    if (text.size() != 1)
        throw RuntimeError(QStringLiteral("Incompatible types: 'Char' and 'String'"));
    return text.front();
}

Duplicates duplicatesOf(const Value& value)
{
    const qint64 v = value.toInt();
    // Checked before the cast, so that no number outside the enumeration gets into the options.
    // The test relies on Error being the highest value.
    if (v < 0 || v > static_cast<qint64>(Duplicates::Error))
        throw RuntimeError(QStringLiteral("Invalid value for Duplicates: %1").arg(v));
    return static_cast<Duplicates>(v);
}

// Replaces the list's lines by a text split into entries.
void assignLines(ListData& data, QStringList lines)
{
    ListEdit edit(data);
    edit.assign(std::move(lines));
    edit.commit();
}

// The two kinds of line end are counted apart, so that \r\n counts once and a text of Windows
// lines isn't refused at half the limit. A text mixing lone \r and \n may still pass with more
// lines; assign() checks the limits again.
QStringList checkedSplitLines(const QString& text)
{
    // Splitting a text of a hundred million line ends would take gigabytes.
    if (text.count(u'\n') > kMaxListLines || text.count(u'\r') > kMaxListLines)
        throw RuntimeError(QStringLiteral("List too long: more than %1 lines").arg(kMaxListLines));
    return splitLines(text);
}

void sortIf(ListData& data, bool sort)
{
    if (!sort)
        return;
    ListEdit edit(data);
    edit.sort();
    edit.commit();
}

// Sets line i; a sorted list takes the new line where it belongs.
void setLine(ListEdit& edit, qsizetype i, const QString& line)
{
    // A sorted list refuses replace(), since the new text may belong elsewhere. The old line goes
    // first, so it can't count as a duplicate of the new one.
    if (!edit.options().sorted)
        return edit.replace(i, line);
    edit.remove(i);
    edit.add(line);
}

// Looks at the lines one by one even in a sorted list, and the first match wins. Lines without '='
// don't match, not even for an empty name.
qsizetype indexOfName(const ListEdit& edit, const QString& name)
{
    for (qsizetype i = 0; i < edit.count(); ++i) {
        const QString& line = edit.lines().at(i);
        const qsizetype at = lists::separatorOf(line);
        if (at >= 0 && lists::compareLines(line.left(at), name, edit.options().caseSensitive) == 0)
            return i;
    }
    return -1;
}

// Values['Name'] := value: changes the line of the name, adds one, or
// deletes it for an empty value.
void setValue(ListEdit& edit, const QString& name, const QString& value)
{
    const qsizetype i = indexOfName(edit, name);
    const QString line = name + u'=' + value;
    if (value.isEmpty()) {
        // An empty value for a name that isn't there changes nothing.
        if (i >= 0)
            edit.remove(i);
    } else if (i < 0) {
        edit.add(line);
    } else {
        setLine(edit, i, line);
    }
}

void setValueFromIndex(ListEdit& edit, qsizetype i, const QString& value)
{
    // The reference points into the list being changed; the new text is complete before setLine()
    // removes or replaces the line. A line without '=' has an empty name, so abc set to x becomes
    // =x.
    const QString& line = edit.lines().at(lists::checkedIndex(i, edit.count()));
    if (value.isEmpty())
        edit.remove(i);
    else
        setLine(edit, i, lists::nameOf(line) + u'=' + value);
}

}  // namespace

Value hostList(QObject* owner, const QByteArray& property)
{
    // Lists are kept per thread, as scripts run; an entry whose object was
    // deleted is stale (also if another object now has its address).
    static thread_local QHash<std::pair<const QObject*, QByteArray>, Value> lists;
    // Size at which stale entries are next swept out. Doubling what is left keeps sweeps rare:
    // with 100 live lists the next one comes at 200, with 10 at 64.
    static thread_local qsizetype purgeAt = 64;
    const auto key = std::make_pair(static_cast<const QObject*>(owner), property);
    auto found = lists.find(key);
    // owner becomes null when the object is deleted, so a match on the address alone isn't enough.
    if (found != lists.end() && found->listRaw()->owner)
        return *found;
    if (lists.size() >= purgeAt) {
        lists.removeIf([](const auto& entry) { return !entry.value().listRaw()->owner; });
        purgeAt = std::max<qsizetype>(64, 2 * lists.size());
    }
    Value list = Value::list(owner, property);
    // Replaces a stale entry under the same key. Values still holding the old list keep it, and
    // reading its lines throws.
    lists.insert(key, list);
    return list;
}

Value readListMember(const Value& list, const QString& name, MemberCache& cache)
{
    const ListData& data = dataOf(list);
    const ListOptions& options = data.options;
    switch (memberNamed(name, cache)) {
    case Member::Text:
        return Value(joinLines(data.get()));
    case Member::Count:
        return Value(static_cast<qint64>(data.get().size()));
    case Member::CommaText:
        return Value(lists::delimitedText(data.get(), kCommaFormat));
    case Member::DelimitedText:
        return Value(lists::delimitedText(data.get(), formatOf(options)));
    case Member::Delimiter:
        return Value(QString(options.delimiter));
    case Member::QuoteChar:
        return Value(QString(options.quoteChar));
    case Member::StrictDelimiter:
        return Value(options.strictDelimiter);
    case Member::Sorted:
        return Value(options.sorted);
    case Member::Duplicates:
        return Value(static_cast<qint64>(options.duplicates));
    case Member::CaseSensitive:
        return Value(options.caseSensitive);
    // Without an index Strings is the list itself, so that list.Strings[i] and list[i] reach the
    // same lines.
    case Member::Strings:
        return list;
    // Methods may be written without parentheses, so list.Clear read as a member is a call without
    // arguments. Those that need arguments throw there, as do the indexed members.
    default:
        return callListMethod(list, name, {}, cache);
    }
}

void writeListMember(const Value& list, const QString& name, const Value& value, MemberCache& cache)
{
    ListData& data = dataOf(list);
    ListOptions& options = data.options;
    switch (memberNamed(name, cache)) {
    case Member::Text:
        return assignLines(data, checkedSplitLines(value.toString()));
    case Member::CommaText:
        return assignLines(data, lists::splitDelimited(value.toString(), kCommaFormat, kMaxListLines));
    case Member::DelimitedText:
        return assignLines(data, lists::splitDelimited(value.toString(), formatOf(options), kMaxListLines));
    case Member::Delimiter:
        options.delimiter = charOf(value);
        return;
    case Member::QuoteChar:
        options.quoteChar = charOf(value);
        return;
    case Member::StrictDelimiter:
        options.strictDelimiter = value.toBool();
        return;
    // Lines are sorted when the setting goes from off to on; turning it off leaves them where they
    // are. The value is converted first, so one that isn't a Boolean throws before the option
    // changes.
    case Member::Sorted: {
        const bool sort = value.toBool() && !options.sorted;
        options.sorted = value.toBool();
        return sortIf(data, sort);
    }
    case Member::Duplicates:
        options.duplicates = duplicatesOf(value);
        return;
    // Another rule of comparison means another order: a sorted list has to be sorted anew, or the
    // binary search would miss lines.
    case Member::CaseSensitive: {
        const bool changed = value.toBool() != options.caseSensitive;
        options.caseSensitive = value.toBool();
        return sortIf(data, changed && options.sorted);
    }
    // Count, the methods and the indexed members can't be assigned without an index and are
    // reported as unknown.
    default:
        unknownMember(name);
    }
}

Value callListMethod(const Value& list, const QString& name, Args args, MemberCache& cache)
{
    const Member member = memberNamed(name, cache);
    // The number of arguments must match exactly, and is checked before args is indexed.
    auto need = [&](size_t n) {
        if (args.size() != n)
            throw RuntimeError(QStringLiteral("Wrong number of arguments for '%1'").arg(name));
    };
    ListEdit edit(dataOf(list));
    Value result;
    // Members that change lines break out of the switch to reach commit(); those that only ask
    // return directly, so a query doesn't write to a host object's property.
    switch (member) {
    case Member::Add:
        need(1);
        result = Value(static_cast<qint64>(edit.add(args[0].toString())));
        break;
    case Member::AddObject:
        need(2);
        result = Value(static_cast<qint64>(edit.add(args[0].toString(), args[1])));
        break;
    case Member::Insert:
        need(2);
        edit.insert(args[0].toInt(), args[1].toString());
        break;
    case Member::Delete:
        need(1);
        edit.remove(args[0].toInt());
        break;
    case Member::Clear:
        need(0);
        edit.assign({});
        break;
    case Member::Exchange:
        need(2);
        edit.exchange(args[0].toInt(), args[1].toInt());
        break;
    case Member::Sort:
        need(0);
        edit.sort();
        break;
    case Member::IndexOf:
        need(1);
        return Value(static_cast<qint64>(edit.indexOf(args[0].toString())));
    case Member::IndexOfName:
        need(1);
        return Value(static_cast<qint64>(indexOfName(edit, args[0].toString())));
    case Member::Find: {
        need(2);
        qsizetype index = 0;
        const bool found = edit.find(args[0].toString(), index);
        // Set when nothing was found as well; it then tells where the line belongs.
        args[1] = Value(static_cast<qint64>(index));
        return Value(found);
    }
    // Frees nothing: the data lives until the last value holding the list is gone, so the list can
    // still be used after this call.
    case Member::Free:
        need(0);
        return Value();
    default:
        unknownMember(name);
    }
    edit.commit();
    return result;
}

bool isIndexedListMember(const QString& name)
{
    switch (memberNamed(name)) {
    case Member::Strings:
    case Member::Objects:
    case Member::Names:
    case Member::ValueFromIndex:
    case Member::Values:
        return true;
    default:
        return false;
    }
}

Value readListIndexed(const Value& list, const QString& name, const Value& index)
{
    ListEdit edit(dataOf(list));
    // Evaluated on demand, as Values is indexed by a name that toInt() might refuse. It returns a
    // copy of the line.
    auto line = [&] { return edit.lines().at(lists::checkedIndex(index.toInt(), edit.count())); };
    switch (memberNamed(name)) {
    case Member::Strings:
        return Value(line());
    case Member::Objects:
        return edit.object(index.toInt());
    case Member::Names:
        return Value(lists::nameOf(line()));
    case Member::ValueFromIndex:
        return Value(lists::valueOf(line()));
    case Member::Values: {
        const qsizetype i = indexOfName(edit, index.toString());
        // A missing name and a line with nothing after its '=' both give an empty text.
        return Value(i < 0 ? QString() : lists::valueOf(edit.lines().at(i)));
    }
    default:
        unknownMember(name);
    }
}

void writeListIndexed(const Value& list, const QString& name, const Value& index, const Value& value)
{
    ListEdit edit(dataOf(list));
    switch (memberNamed(name)) {
    case Member::Strings:
        // Refused on a sorted list, whereas ValueFromIndex and Values move the changed line to its
        // place.
        edit.replace(index.toInt(), value.toString());
        break;
    case Member::Objects:
        edit.setObject(index.toInt(), value);
        break;
    case Member::ValueFromIndex:
        setValueFromIndex(edit, index.toInt(), value.toString());
        break;
    case Member::Values:
        setValue(edit, index.toString(), value.toString());
        break;
    // Names ends here as well: it can be read by index but not written.
    default:
        throw RuntimeError(QStringLiteral("Property '%1' is read-only").arg(name));
    }
    edit.commit();
}

QString listItem(const Value& list, qint64 index)
{
    // A host list's property is read in full for one line, so a loop over list[i] fetches all
    // lines on every turn.
    const QStringList lines = dataOf(list).get();
    return lines.at(lists::checkedIndex(index, lines.size()));
}

void setListItem(const Value& list, qint64 index, const QString& text)
{
    // Follows the same path as an assignment to Strings[i], including the refusal on sorted lists.
    ListEdit edit(dataOf(list));
    edit.replace(index, text);
    edit.commit();
}

}  // namespace ps::bridge
