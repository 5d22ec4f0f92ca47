/*
 * Implements the script engine's dynamically typed value, together with the data of string lists
 * and the checks on large texts. The type tag says which member of the shared storage is alive,
 * and release() and copyFrom() act on it to destroy texts and count references. Arrays are copied
 * on the first write while shared; lists stay shared, so a change shows in every value holding
 * them. Conversions that don't fit meet in conversionError(), which throws. fromVariant() and
 * toVariant() link these values to Qt's properties.
 */
#include "platform/script/Value.h"

#include "platform/script/Errors.h"
#include "platform/system/DateFormat.h"
#include "platform/system/DateTime.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/VariantTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <functional>

namespace ps {

// ---- life cycle ---------------------------------------------------------------

void Value::release() noexcept
{
    // Leaves m_type as it is, so the caller must build a new value in the storage or be done with
    // it. A second call would destroy the text or drop the reference twice.
    switch (m_type) {
    case Type::String:
        m_string.~QString();
        break;
    case Type::Array:
        // deref() returns false when the count reaches zero, so the last holder deletes the data.
        if (!m_array->ref.deref())
            delete m_array;
        break;
    case Type::List:
        if (!m_list->ref.deref())
            delete m_list;
        break;
    default:
        break;
    }
}

// Precondition: this value owns nothing, as its storage is overwritten without a release().
void Value::copyFrom(const Value& other)
{
    m_type = other.m_type;
    switch (m_type) {
    case Type::String:
        // No QString lives in the storage yet, so one has to be constructed there; an assignment
        // would work on bytes that aren't a text.
        new (&m_string) QString(other.m_string);
        break;
    case Type::Array:
        m_array = other.m_array;
        m_array->ref.ref();
        break;
    case Type::List:
        m_list = other.m_list;
        m_list->ref.ref();
        break;
    // Just the pointer is copied: objects aren't counted, and release() leaves them alone.
    case Type::Object:
        m_object = other.m_object;
        break;
    default:
        m_int = other.m_int;  // also copies the double's bits
        break;
    }
}

Value& Value::copyAssignSlow(const Value& other)
{
    if (this != &other) {
        if (m_type == Type::String && other.m_type == Type::String) {
            m_string = other.m_string;
            return *this;
        }
        // The copy is made before the old content is released, because other may be an element of
        // this value's own array, as in a := a[0].
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::moveAssignSlow(Value&& other) noexcept
{
    if (this != &other) {
        if (m_type == Type::String && other.m_type == Type::String) {
            // The old text moves into other and is freed along with it.
            m_string.swap(other.m_string);
            return *this;
        }
        // Constructing over the storage doesn't destroy what was there, so the old content has to
        // be released first.
        release();
        new (this) Value(std::move(other));
    }
    return *this;
}

Value Value::null()
{
    Value v;
    v.m_type = Type::Null;
    return v;
}

Value Value::date(double dateTime)
{
    // A date is a double under another type tag, which is why the conversions read m_double for
    // both.
    Value v(dateTime);
    v.m_type = Type::Date;
    return v;
}

Value Value::object(QObject* object)
{
    Value v;
    v.m_type = Type::Object;
    v.m_object = object;
    return v;
}

Value Value::array(qint64 lowBound, qint64 count, VarType elementType)
{
    auto* data = new ArrayData;
    data->lowBound = lowBound;
    data->elementType = elementType;
    // A negative count gives an empty array. The items start as the element type's default, for
    // example 0 for Int and an empty text for String.
    data->items.assign(static_cast<size_t>(std::max<qint64>(count, 0)), defaultOf(elementType));
    Value v;
    v.m_type = Type::Array;
    v.m_array = data;
    return v;
}

Value Value::arrayOf(std::vector<Value> items)
{
    auto* data = new ArrayData;
    data->items = std::move(items);
    Value v;
    v.m_type = Type::Array;
    v.m_array = data;
    return v;
}

Value Value::list(QObject* owner, const QByteArray& property)
{
    auto* data = new ListData;
    data->owner = owner;
    data->property = property;
    Value v;
    v.m_type = Type::List;
    v.m_list = data;
    return v;
}

// The empty property name is what marks a script's own list: get() and set() test it before they
// look at the owner.
Value Value::ownList()
{
    return list(nullptr, QByteArray());
}

// ---- conversions ----------------------------------------------------------------

QString Value::typeName(Type type)
{
    switch (type) {
    case Type::Empty:
        return QStringLiteral("Empty");
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Int:
        return QStringLiteral("Integer");
    case Type::Double:
        return QStringLiteral("Double");
    case Type::Bool:
        return QStringLiteral("Boolean");
    case Type::String:
        return QStringLiteral("String");
    case Type::Date:
        return QStringLiteral("Date");
    case Type::Object:
        return QStringLiteral("Object");
    case Type::Array:
        return QStringLiteral("Array");
    case Type::List:
        return QStringLiteral("TStrings");
    }
    return QString();
}

void Value::conversionError(const char* target) const
{
    throw RuntimeError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                           .arg(typeName(m_type), QLatin1String(target)));
}

static qint64 roundToInt(double d, const Value& from)
{
    // Casting a double outside the range of qint64 is undefined, so anything beyond 9.2e18, just
    // under the largest qint64 of about 9.22e18, is refused, as are infinities and NaN. Rounding
    // to even gives 2 for 2.5 and 4 for 3.5.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        from.conversionError("Integer");
    return static_cast<qint64>(std::nearbyint(d));  // default rounding: ties to even
}

qint64 Value::toInt() const
{
    switch (m_type) {
    case Type::Int:
        return m_int;
    case Type::Bool:
        return m_int;
    case Type::Empty:
        return 0;
    case Type::Double:
    case Type::Date:
        return roundToInt(m_double, *this);
    case Type::String: {
        bool ok = false;
        // Whole numbers are tried first because a double can't hold them all: 9007199254740993
        // would lose its last digit. Other numbers are read as a double and rounded.
        qint64 v = sys::strToInt(m_string, &ok);
        if (ok)
            return v;
        double d = sys::strToFloat(m_string, &ok);
        if (ok)
            return roundToInt(d, *this);
        break;
    }
    default:
        break;
    }
    conversionError("Integer");
}

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Int:
    case Type::Bool:
        return static_cast<double>(m_int);
    case Type::Double:
    case Type::Date:
        return m_double;
    case Type::Empty:
        return 0.0;
    case Type::String: {
        bool ok = false;
        double d = sys::strToFloat(m_string, &ok);
        if (ok)
            return d;
        break;
    }
    default:
        break;
    }
    conversionError("Double");
}

bool Value::toBool() const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Int:
        return m_int != 0;
    case Type::Double:
        return m_double != 0.0;
    case Type::Empty:
        return false;
    case Type::String:
        if (m_string.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (m_string.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        {
            bool ok = false;
            double d = sys::strToFloat(m_string, &ok);
            if (ok)
                return d != 0.0;
        }
        break;
    default:
        break;
    }
    conversionError("Boolean");
}

QString Value::toString() const
{
    switch (m_type) {
    case Type::String:
        return m_string;
    case Type::Int:
        return QString::number(m_int);
    case Type::Double:
        return sys::floatToStr(m_double);
    case Type::Date:
        return sys::dateTimeToStr(m_double);
    case Type::Bool:
        return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Empty:
    case Type::Null:
        return QString();
    // Gives the same text as the list's Text member, and throws if the list's host object is gone.
    case Type::List:
        return joinLines(m_list->get());
    default:
        break;
    }
    conversionError("String");
}

double Value::toDateTime() const
{
    if (m_type == Type::String) {
        TDateTime d = 0;
        if (sys::tryStrToDateTime(m_string, d))
            return d;
        conversionError("Date");
    }
    if (m_type == Type::Bool)
        conversionError("Date");
    return toDouble();
}

QObject* Value::toObject() const
{
    if (m_type == Type::Object)
        return m_object;
    if (m_type == Type::Empty || m_type == Type::Null)
        return nullptr;
    conversionError("Object");
}

// A value that already has the wanted type is returned as it is. Nothing is converted into an
// array, so any other type throws there.
Value Value::convertedTo(VarType type) const
{
    switch (type) {
    case VarType::Variant:
        return *this;
    case VarType::Int:
        return m_type == Type::Int ? *this : Value(toInt());
    case VarType::Double:
        return m_type == Type::Double ? *this : Value(toDouble());
    case VarType::String:
    case VarType::Char:
        return m_type == Type::String ? *this : Value(toString());
    case VarType::Bool:
        return m_type == Type::Bool ? *this : Value(toBool());
    case VarType::Date:
        return m_type == Type::Date ? *this : date(toDateTime());
    case VarType::Object:
        return m_type == Type::Object ? *this : object(toObject());
    case VarType::Array:
        if (m_type != Type::Array)
            conversionError("Array");
        return *this;
    }
    return *this;
}

Value Value::defaultOf(VarType type)
{
    switch (type) {
    case VarType::Int:
        return Value(qint64(0));
    case VarType::Double:
        return Value(0.0);
    case VarType::String:
    case VarType::Char:
        return Value(QString());
    case VarType::Bool:
        return Value(false);
    case VarType::Date:
        return date(0.0);
    case VarType::Object:
        return object(nullptr);
    // Variant and Array end here, so a variable of an array type starts out Empty.
    default:
        return Value();
    }
}

QVariant Value::toVariant() const
{
    switch (m_type) {
    case Type::Empty:
        return QVariant();
    // Kept apart from the invalid QVariant of Empty, so that fromVariant() can tell the two again.
    case Type::Null:
        return QVariant::fromValue(nullptr);
    case Type::Int:
        // Numbers that fit are passed as int, larger ones such as 3000000000 as a 64-bit integer.
        if (m_int >= INT_MIN && m_int <= INT_MAX)
            return QVariant(static_cast<int>(m_int));
        return QVariant(static_cast<qlonglong>(m_int));
    case Type::Double:
        return QVariant(m_double);
    case Type::Bool:
        return QVariant(m_int != 0);
    case Type::String:
        return QVariant(m_string);
    case Type::Date:
        return QVariant(sys::toDateTime(m_double));
    case Type::Object:
        return QVariant::fromValue(m_object);
    // The bounds aren't passed on: an array 5..7 becomes a plain list of three items. Nested
    // arrays are converted by recursion.
    case Type::Array: {
        QVariantList list;
        for (const Value& v : m_array->items)
            list.append(v.toVariant());
        return list;
    }
    case Type::List:
        return QVariant(m_list->get());
    }
    return QVariant();
}

Value Value::fromVariant(const QVariant& v)
{
    if (!v.isValid())
        return Value();
    const QMetaType mt = v.metaType();
    // Tested by flag, because a pointer to each QObject class has a type id of its own that the
    // switch couldn't list.
    if (mt.flags() & QMetaType::PointerToQObject)
        return object(v.value<QObject*>());
    switch (mt.id()) {
    case QMetaType::Nullptr:
        return null();
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Value(static_cast<qint64>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
        return Value(v.toString());
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return date(sys::dateTimeOfVariant(v));
    // The result is a list of the script's own: changing it doesn't write back to where the
    // variant came from.
    case QMetaType::QStringList: {
        Value list = ownList();
        list.m_list->set(v.toStringList());
        return list;
    }
    case QMetaType::QVariantList: {
        std::vector<Value> items;
        for (const QVariant& item : v.toList())
            items.push_back(fromVariant(item));
        return arrayOf(std::move(items));
    }
    default:
        break;
    }
    // Other types pass through their text form if they have one; the rest become Empty without an
    // error.
    if (v.canConvert<QString>())
        return Value(v.toString());
    return Value();
}

// ---- arrays and lists ----------------------------------------------------------------

static void indexError(qint64 index, const ArrayData* data)
{
    // The upper bound is computed from the size: three items from 1 give 1..3, and an empty array
    // from 1 gives 1..0.
    throw RuntimeError(QStringLiteral("Index %1 out of bounds %2..%3")
                           .arg(index)
                           .arg(data->lowBound)
                           .arg(data->lowBound + static_cast<qint64>(data->items.size()) - 1));
}

const Value& Value::element(qint64 index) const
{
    if (m_type != Type::Array)
        conversionError("Array");
    // Positions are stored from 0: in an array starting at 3, index 5 is item 2.
    qint64 i = index - m_array->lowBound;
    if (i < 0 || i >= static_cast<qint64>(m_array->items.size()))
        indexError(index, m_array);
    return m_array->items[static_cast<size_t>(i)];
}

Value* Value::mutableElement(qint64 index)
{
    if (m_type != Type::Array)
        conversionError("Array");
    // Other values share this array and must not see the coming write, so this one gets its own
    // copy first. Arrays inside the items are merely shared by the copy and split when they are
    // written to in turn.
    if (m_array->ref.loadRelaxed() > 1) {
        auto* copy = new ArrayData;
        copy->lowBound = m_array->lowBound;
        copy->elementType = m_array->elementType;
        copy->items = m_array->items;
        // If the other holders let go after the check above, this was the last reference and the
        // old data has to be deleted here.
        if (!m_array->ref.deref())
            delete m_array;
        m_array = copy;
    }
    qint64 i = index - m_array->lowBound;
    if (i < 0 || i >= static_cast<qint64>(m_array->items.size()))
        indexError(index, m_array);
    // The pointer is good until the array is released or its items are replaced.
    return &m_array->items[static_cast<size_t>(i)];
}

QStringList ListData::get() const
{
    if (property.isEmpty())
        return own;
    if (!owner)
        throw RuntimeError(QStringLiteral("The object of this list no longer exists"));
    // Read anew at every call, so changes made by the host object itself are seen.
    return owner->property(property.constData()).toStringList();
}

void ListData::set(const QStringList& lines)
{
    if (property.isEmpty()) {
        own = lines;
        // Objects belong to the old lines by position, so they can't stay with the new ones. The
        // character count is rebuilt because valueBytes() relies on it.
        objects.clear();
        ownCharacters = 0;
        for (const QString& line : lines)
            ownCharacters += line.size();
        return;
    }
    if (!owner)
        throw RuntimeError(QStringLiteral("The object of this list no longer exists"));
    owner->setProperty(property.constData(), lines);
}

void checkTextLength(qint64 length)
{
    if (length > kMaxTextLength)
        throw RuntimeError(QStringLiteral("Text too long: %1 characters (at most %2)").arg(length).arg(kMaxTextLength));
    // Limits are in bytes and a QChar takes two, so 1000 characters count as 2000. Smaller texts
    // skip the memory check to keep common operations cheap.
    if (length * qint64(sizeof(QChar)) >= kLargeValueBytes)
        checkMemory(length * qint64(sizeof(QChar)));
}

namespace detail {
// Set per thread and not owned: the function has to outlive the time it is installed. Null means
// that nothing is checked.
thread_local const std::function<void(qint64)>* t_memoryCheck = nullptr;
}

void checkMemory(qint64 bytes)
{
    // The second test is for an empty std::function, which would throw when called.
    if (detail::t_memoryCheck && *detail::t_memoryCheck)
        (*detail::t_memoryCheck)(bytes);
}

// An estimate in constant time: an array counts its slots but not the texts or arrays they refer
// to, and a host list counts 0, as its lines belong to the object.
qint64 valueBytes(const Value& value)
{
    switch (value.type()) {
    case Type::String:
        return qint64(value.stringRaw().size()) * qint64(sizeof(QChar));
    case Type::Array:
        return qint64(value.arrayRaw()->items.size()) * qint64(sizeof(Value));
    case Type::List:
        return value.listRaw()->isOwn() ? value.listRaw()->ownCharacters * qint64(sizeof(QChar)) : 0;
    default:
        return 0;
    }
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // \r\n is one line end, so its \n is skipped; without this a\r\nb would give an empty
            // line between a and b.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // A line end at the very end adds no empty line: a\r\n gives just a, while a\n\nb gives a, an
    // empty line and b.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The last line gets a line end as well. This tells a list of one empty line from an empty list,
// and lets splitLines() restore lines that hold no line ends themselves.
QString joinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

}  // namespace ps
