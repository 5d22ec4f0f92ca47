/*
 * Holds table cells in one typed vector per column and hands them back as QVariants, raw text
 * bytes or comparison results. A column's kind is fixed in the constructor, and every later switch
 * on it picks the vector that was filled. Appending pushes a null bit and a value for the row
 * numbered m_rows, so each column needs exactly one append before EndRow moves on. Readers index
 * by row without range checks, so the caller must pass a row and column that exist.
 */
#include "platform/dataset/ColumnStore.h"

#include <QString>
#include <cstring>
#include <limits>

namespace ds {

namespace {

template <typename T> int Order(T a, T b)
{
    // Compares instead of subtracting, because the difference of two qint64 values can overflow.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// UTF-8 bytes compare as unsigned bytes: that is the order of the code points.
int OrderBytes(QByteArrayView a, QByteArrayView b)
{
    const int common = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (common != 0)
        return common < 0 ? -1 : 1;
    // When one text is a prefix of the other, the shorter comes first: "ab" against "abc" ties on
    // 2 bytes, then 2 < 3 gives -1.
    return Order(a.size(), b.size());
}

template <typename Vector> qsizetype CapacityBytes(const Vector& v)
{
    // Counts capacity rather than size, since reserved but unused room is memory taken as well.
    return qsizetype(v.capacity() * sizeof(typename Vector::value_type));
}

}  // namespace

ColumnStore::Kind ColumnStore::KindOf(FieldType type)
{
    switch (type) {
    case FieldType::LargeInt:
        return Kind::Integer;
    case FieldType::Float:
    case FieldType::DateTime:
        return Kind::Number;
    case FieldType::Boolean:
        return Kind::Boolean;
    default:
        // String and Memo land here, as does any type not named above.
        return Kind::Text;
    }
}

ColumnStore::ColumnStore(const QVector<FieldType>& types)
{
    m_columns.resize(size_t(types.size()));
    for (qsizetype i = 0; i < types.size(); ++i) {
        m_columns[size_t(i)].type = types[i];
        m_columns[size_t(i)].kind = KindOf(types[i]);
    }
}

QByteArrayView ColumnStore::Text(const Column& column, int row) const
{
    // A text starts where the previous row's ends. With ends {3, 3, 7}, row 0 is bytes 0 to 3, row
    // 1 is empty and row 2 is bytes 3 to 7. The view points into chars, so a later append may
    // invalidate it.
    const quint32 begin = row > 0 ? column.ends[size_t(row) - 1] : 0;
    return QByteArrayView(column.chars.data() + begin, column.ends[size_t(row)] - begin);
}

QVariant ColumnStore::Value(int row, int column) const
{
    const Column& c = m_columns[size_t(column)];
    // The null must be tested first: a null row holds a placeholder that would otherwise read as
    // 0, false or an empty text.
    if (c.IsNull(row))
        return QVariant();
    switch (c.kind) {
    case Kind::Integer:
        return QVariant(c.integers[size_t(row)]);
    case Kind::Number:
        return QVariant(c.numbers[size_t(row)]);
    case Kind::Boolean:
        return QVariant(bool(c.booleans[size_t(row)]));
    case Kind::Text:
        break;
    }
    const QByteArrayView bytes = Text(c, row);
    return QVariant(QString::fromUtf8(bytes.data(), bytes.size()));
}

QByteArrayView ColumnStore::TextBytes(int row, int column) const
{
    const Column& c = m_columns[size_t(column)];
    return c.kind == Kind::Text && !c.IsNull(row) ? Text(c, row) : QByteArrayView();
}

qsizetype ColumnStore::MemoryBytes() const
{
    qsizetype bytes = qsizetype(sizeof(*this) + m_columns.capacity() * sizeof(Column));
    // vector<bool> reports its capacity in bits, hence the division by 8.
    for (const Column& c : m_columns)
        bytes += qsizetype(c.booleans.capacity() / 8 + c.chars.capacity()) + CapacityBytes(c.nulls) +
                 CapacityBytes(c.integers) + CapacityBytes(c.numbers) + CapacityBytes(c.ends);
    return bytes;
}

int ColumnStore::CompareRows(int a, int b, int column) const
{
    const Column& c = m_columns[size_t(column)];
    const bool nullA = c.IsNull(a);
    const bool nullB = c.IsNull(b);
    // Two nulls count as equal, so sorting keeps them together as one group ahead of the values.
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    switch (c.kind) {
    case Kind::Integer:
        return Order(c.integers[size_t(a)], c.integers[size_t(b)]);
    case Kind::Number:
        return Order(c.numbers[size_t(a)], c.numbers[size_t(b)]);
    case Kind::Boolean:
        return Order(bool(c.booleans[size_t(a)]), bool(c.booleans[size_t(b)]));
    case Kind::Text:
        break;
    }
    return OrderBytes(Text(c, a), Text(c, b));
}

ColumnStore::Key ColumnStore::MakeKey(int column, const QVariant& value) const
{
    // Only the member belonging to the column's kind is filled; CompareKey reads the same one. A
    // key is therefore valid only for the column it was made for, or one of the same kind.
    Key key;
    key.null = !value.isValid();
    if (key.null)
        return key;
    switch (m_columns[size_t(column)].kind) {
    case Kind::Integer:
        key.integer = value.toLongLong();
        break;
    case Kind::Number:
        key.number = value.toDouble();
        break;
    case Kind::Boolean:
        // Booleans travel in the integer member as 0 or 1, which CompareKey matches by widening
        // the stored bit.
        key.integer = value.toBool() ? 1 : 0;
        break;
    case Kind::Text:
        key.text = value.toString().toStdString();
        break;
    }
    return key;
}

int ColumnStore::CompareKey(int row, int column, const Key& key) const
{
    const Column& c = m_columns[size_t(column)];
    const bool null = c.IsNull(row);
    if (null || key.null)
        return null == key.null ? 0 : (null ? -1 : 1);
    switch (c.kind) {
    case Kind::Integer:
        return Order(c.integers[size_t(row)], key.integer);
    case Kind::Number:
        return Order(c.numbers[size_t(row)], key.number);
    case Kind::Boolean:
        return Order(qint64(c.booleans[size_t(row)]), key.integer);
    case Kind::Text:
        break;
    }
    return OrderBytes(Text(c, row), QByteArrayView(key.text.data(), qsizetype(key.text.size())));
}

void ColumnStore::Reserve(qsizetype rows)
{
    for (Column& c : m_columns) {
        // Rounds up to whole 64-bit words: 64 rows need 1 word, 65 rows need 2.
        c.nulls.reserve(size_t(rows + 63) / 64);
        switch (c.kind) {
        case Kind::Integer:
            c.integers.reserve(size_t(rows));
            break;
        case Kind::Number:
            c.numbers.reserve(size_t(rows));
            break;
        case Kind::Boolean:
            c.booleans.reserve(size_t(rows));
            break;
        case Kind::Text:
            c.ends.reserve(size_t(rows));
            break;
        }
    }
}

void ColumnStore::ReserveText(int column, qsizetype bytes)
{
    m_columns[size_t(column)].chars.reserve(size_t(bytes));
}

void ColumnStore::AppendNull(int column)
{
    Column& c = m_columns[size_t(column)];
    // The null bit alone is not enough: the value vector must grow too, or the values of later
    // rows would sit at the wrong index.
    c.PushNull(m_rows, true);
    switch (c.kind) {
    case Kind::Integer:
        c.integers.push_back(0);
        break;
    case Kind::Number:
        c.numbers.push_back(0);
        break;
    case Kind::Boolean:
        c.booleans.push_back(false);
        break;
    case Kind::Text:
        // Repeats the current end, which gives the null row an empty range and leaves the next
        // text's start right.
        c.ends.push_back(quint32(c.chars.size()));
        break;
    }
}

void ColumnStore::AppendInteger(int column, qint64 value)
{
    Column& c = m_columns[size_t(column)];
    c.PushNull(m_rows, false);
    c.integers.push_back(value);
}

void ColumnStore::AppendNumber(int column, double value)
{
    Column& c = m_columns[size_t(column)];
    c.PushNull(m_rows, false);
    c.numbers.push_back(value);
}

void ColumnStore::AppendBoolean(int column, bool value)
{
    Column& c = m_columns[size_t(column)];
    c.PushNull(m_rows, false);
    c.booleans.push_back(value);
}

bool ColumnStore::AppendText(int column, const char* utf8, qsizetype size)
{
    Column& c = m_columns[size_t(column)];
    // The ends are 32-bit offsets, so the total may not pass 4294967295 bytes. Testing before
    // anything is pushed leaves the column unchanged when this returns false.
    if (c.chars.size() + size_t(size) > std::numeric_limits<quint32>::max())
        return false;
    c.PushNull(m_rows, false);
    c.chars.append(utf8, size_t(size));
    c.ends.push_back(quint32(c.chars.size()));
    return true;
}

}  // namespace ds
