// Result columns: describing them after prepare and reading the current row.
#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/IscValues.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/StatementImpl.h"
#include "platform/firebird/Transaction.h"

#include <cmath>
#include <cstring>

namespace fb {

namespace {

constexpr int kOctets = 1;  // character set id of binary text

// A VARCHAR buffer starts with a two-byte length, so it needs two bytes more than sqllen: 12 for
// VARCHAR(10). CHAR data has no prefix. A type described with length 0 still gets 8 bytes.
size_t bufferSize(const XSQLVAR& var)
{
    switch (var.sqltype & ~1) {
    case SQL_VARYING: return static_cast<size_t>(var.sqllen) + 2;
    case SQL_TEXT: return static_cast<size_t>(var.sqllen);
    default: return static_cast<size_t>(var.sqllen > 0 ? var.sqllen : 8);
    }
}

// Integer division drops the remainder, so the result is the next multiple: 13 with alignment 8
// gives 20 / 8 * 8 = 16, while 16 stays 16.
size_t alignUp(size_t offset, size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

double powerOf10(int exponent)
{
    // The powers in the table are exact as doubles, so dividing by them rounds only once. Other
    // exponents, negative ones included, go to std::pow.
    static const double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return exponent >= 0 && exponent <= 18 ? table[exponent] : std::pow(10.0, exponent);
}

template <typename T>
T load(const char* p)
{
    // Copying the bytes avoids reading a char buffer through a pointer of another type, which the
    // language does not allow in general.
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The stored integer of a SMALLINT, INTEGER or BIGINT column, unscaled.
qint64 rawInteger(const XSQLVAR& var)
{
    // Callers must have checked the type first: whatever is neither SMALLINT nor INTEGER is read
    // as eight bytes.
    switch (var.sqltype & ~1) {
    case SQL_SHORT: return load<ISC_SHORT>(var.sqldata);
    case SQL_LONG: return load<ISC_LONG>(var.sqldata);
    default: return load<ISC_INT64>(var.sqldata);
    }
}

// An unscaled integer written with `decimals` decimals: 1250, 2 -> "12.50".
QString fixedText(qint64 raw, int decimals)
{
    // The sign is removed in unsigned arithmetic because the smallest qint64 has no positive
    // counterpart and negating it directly would overflow.
    QString digits = QString::number(raw < 0 ? -static_cast<quint64>(raw) : static_cast<quint64>(raw));
    // Zeros are added until one digit stands before the point. For raw 5 and 2 decimals, "5" gets
    // two zeros, becomes "005" and ends as "0.05".
    if (digits.size() <= decimals)
        digits.prepend(QString(decimals - digits.size() + 1, QLatin1Char('0')));
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return raw < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace

// Lays out one row buffer for the whole result and points each descriptor variable into it, then
// builds the name lookup. It must run after the output descriptor is filled and before a fetch,
// because the fetch writes through these pointers.
void Statement::Impl::describeColumns(const Codec& codec)
{
    const int n = out.count();
    std::vector<size_t> dataAt(n), indAt(n);
    size_t offset = 0;
    for (int i = 0; i < n; ++i) {
        // Data starts on a multiple of 8 and the indicator on a multiple of a short's alignment. A
        // VARCHAR(10) followed by an INTEGER gives data at 0, indicator at 12, data at 16,
        // indicator at 20 and a total of 22 bytes.
        offset = alignUp(offset, 8);
        dataAt[i] = offset;
        offset += bufferSize(out.var(i));
        offset = alignUp(offset, alignof(short));
        indAt[i] = offset;
        offset += sizeof(short);
    }
    // The buffer gets its final size before any address is taken from it. Resizing it later would
    // leave sqldata and sqlind pointing to freed memory. The spare 8 bytes also keep it non-empty
    // for a statement without columns.
    rowBuffer.assign(offset + 8, 0);
    columns.clear();
    columns.reserve(n);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& var = out.var(i);
        ColumnInfo info;
        info.name = codec.decode(var.sqlname, var.sqlname_length);
        info.alias = codec.decode(var.aliasname, var.aliasname_length);
        info.relation = codec.decode(var.relname, var.relname_length);
        info.owner = codec.decode(var.ownname, var.ownname_length);
        // The lowest bit of sqltype only says whether the column may be null, so it is masked off
        // here and wherever a type is compared.
        info.sqlType = var.sqltype & ~1;
        info.subType = var.sqlsubtype;
        info.length = var.sqllen;
        info.scale = var.sqlscale;
        // This has to be read before the bit is forced on below, or all columns would look
        // nullable.
        info.nullable = (var.sqltype & 1) != 0;
        // Ask for the indicator on every column so null tests need no type check.
        var.sqltype = static_cast<ISC_SHORT>(var.sqltype | 1);
        var.sqldata = rowBuffer.data() + dataAt[i];
        // The indicator is set to -1 at once, so a column reads as null until a fetch has filled
        // it.
        var.sqlind = reinterpret_cast<ISC_SHORT*>(rowBuffer.data() + indAt[i]);
        *var.sqlind = -1;
        columns.push_back(info);
    }
    // Aliases take precedence over field names; the first column of a name wins.
    for (int pass = 0; pass < 2; ++pass) {
        // With "select A as B, B as C", the alias pass maps B to 0 and C to 1. The field pass then
        // adds A as 0 but leaves B alone, so B means the first column.
        for (int i = 0; i < n; ++i) {
            const QString& key = pass == 0 ? columns[i].alias : columns[i].name;
            if (key.isEmpty())
                continue;
            if (!byExactName.contains(key))
                byExactName.insert(key, i);
            // The upper-case map serves lookups that differ only in case. Aliases "Id" and "ID"
            // both keep their exact entries, but the shared key "ID" belongs to the column that
            // came first.
            QString upper = key.toUpper();
            if (!byUpperName.contains(upper))
                byUpperName.insert(upper, i);
        }
    }
}

int Statement::columnCount() const { return static_cast<int>(m_impl->columns.size()); }

void Statement::checkIndex(int index) const
{
    if (index < 0 || index >= columnCount())
        throw Error(QStringLiteral("column index %1 out of range (0..%2)").arg(index).arg(columnCount() - 1));
}

// The reference points into the column list, so it must not be kept across a new
// describeColumns().
const ColumnInfo& Statement::column(int index) const
{
    checkIndex(index);
    return m_impl->columns[index];
}

// An exact match is tried first, so quoted names that differ only in case can still be told apart.
// Returns -1 when neither map knows the name; requireColumn() throws instead.
int Statement::columnIndex(const QString& name) const
{
    auto exact = m_impl->byExactName.constFind(name);
    if (exact != m_impl->byExactName.constEnd())
        return exact.value();
    return m_impl->byUpperName.value(name.toUpper(), -1);
}

int Statement::requireColumn(const QString& name) const
{
    int index = columnIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("column \"%1\" not found").arg(name));
    return index;
}

bool Statement::isNull(int index) const
{
    checkIndex(index);
    return m_impl->nullAt(index);
}

// Null gives 0, so a caller that must tell the two apart asks isNull() first. Text that is not a
// whole number also gives 0.
qint64 Statement::asInt64(int index) const
{
    checkIndex(index);
    if (m_impl->nullAt(index))
        return 0;
    const XSQLVAR& var = m_impl->var(index);
    switch (var.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (var.sqlscale == 0)
            return rawInteger(var);
        // Scaled values are rounded, halves away from zero: raw 1250 with scale -2 is 12.5 and
        // gives 13.
        return std::llround(asDouble(index));
    case SQL_BOOLEAN: return var.sqldata[0] ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING: return asString(index).trimmed().toLongLong();
    default: return std::llround(asDouble(index));
    }
}

int Statement::asInt(int index) const { return static_cast<int>(asInt64(index)); }

// Hands date types to asDateTime(), which hands plain numbers back here. Each handles itself what
// the other passes on, so the two cannot call each other endlessly; a type moved in one must be
// checked in the other.
double Statement::asDouble(int index) const
{
    checkIndex(index);
    if (m_impl->nullAt(index))
        return 0;
    const XSQLVAR& var = m_impl->var(index);
    const char* p = var.sqldata;
    switch (var.sqltype & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    // The scale is zero or negative, so its negation is the number of decimals: raw 1250 with
    // scale -2 is divided by 100 and gives 12.5.
    case SQL_INT64: return static_cast<double>(rawInteger(var)) / powerOf10(-var.sqlscale);
    case SQL_DOUBLE: return load<double>(p);
    case SQL_FLOAT: return load<float>(p);
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return asDateTime(index);
    case SQL_BOOLEAN: return p[0] ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING: return asString(index).trimmed().toDouble();
    default: return 0;
    }
}

TDateTime Statement::asDateTime(int index) const
{
    checkIndex(index);
    if (m_impl->nullAt(index))
        return 0;
    const XSQLVAR& var = m_impl->var(index);
    switch (var.sqltype & ~1) {
    case SQL_TIMESTAMP: return detail::toDateTime(load<ISC_TIMESTAMP>(var.sqldata));
    case SQL_TYPE_DATE: return detail::toDateTime(load<ISC_DATE>(var.sqldata), 0);
    case SQL_TYPE_TIME: return load<ISC_TIME>(var.sqldata) / detail::kTicksPerDay;
    // Text is not parsed as a date, and a blob has no date value; both give 0, the same as null.
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: return 0;
    default: return asDouble(index);
    }
}

bool Statement::asBool(int index) const
{
    checkIndex(index);
    const XSQLVAR& var = m_impl->var(index);
    if ((var.sqltype & ~1) == SQL_BOOLEAN)
        return !m_impl->nullAt(index) && var.sqldata[0] != 0;
    // Other types count as true when their rounded integer is not 0, so a DOUBLE of 0.4 is false
    // and 0.5 is true. Null is false because asInt64() returns 0 for it.
    return asInt64(index) != 0;
}

BlobId Statement::blobId(int index) const
{
    checkIndex(index);
    const XSQLVAR& var = m_impl->var(index);
    // The type is tested before null, so asking a non-blob column for a blob id throws even in a
    // row where it is null.
    if ((var.sqltype & ~1) != SQL_BLOB)
        throw Error(QStringLiteral("column \"%1\" is not a blob").arg(m_impl->columns[index].alias));
    if (m_impl->nullAt(index))
        return {};
    return fromQuad(load<ISC_QUAD>(var.sqldata));
}

QByteArray Statement::asBytes(int index) const
{
    checkIndex(index);
    if (m_impl->nullAt(index))
        return {};
    const XSQLVAR& var = m_impl->var(index);
    switch (var.sqltype & ~1) {
    // CHAR data is returned at its full described length, padding included. For VARCHAR the first
    // two bytes hold the actual length and the data follows them.
    case SQL_TEXT: return QByteArray(var.sqldata, var.sqllen);
    case SQL_VARYING: return QByteArray(var.sqldata + 2, load<short>(var.sqldata));
    case SQL_BLOB:
        if (!m_transaction)
            throw Error(QStringLiteral("statement has no transaction"));
        // The row holds only the blob's id; its contents are read from the server now, which needs
        // a running transaction.
        m_transaction->requireActive();
        return Blob::read(*m_connection, *m_transaction, blobId(index));
    default: return asString(index).toLatin1();  // a number, date or truth value: ASCII
    }
}

QString Statement::asString(int index) const
{
    checkIndex(index);
    if (m_impl->nullAt(index))
        return QString();
    const XSQLVAR& var = m_impl->var(index);
    const Codec& codec = m_connection->codec();
    switch (var.sqltype & ~1) {
    case SQL_TEXT: return codec.decode(var.sqldata, var.sqllen);
    case SQL_VARYING: return codec.decode(var.sqldata + 2, load<short>(var.sqldata));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Scaled integers are formatted from their digits and not through a double, so a long
        // BIGINT value keeps its last digits.
        return var.sqlscale == 0 ? QString::number(rawInteger(var)) : fixedText(rawInteger(var), -var.sqlscale);
    case SQL_DOUBLE:
    case SQL_FLOAT:
        // A floating column that carries a scale is shown with that many decimals. Otherwise 15
        // significant digits are used, which prints 0.1 as "0.1" without binary rounding noise.
        return var.sqlscale < 0 ? QString::number(asDouble(index), 'f', -var.sqlscale)
                                : QString::number(asDouble(index), 'g', 15);
    case SQL_TIMESTAMP: return sys::toDateTime(asDateTime(index)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case SQL_TYPE_DATE: return sys::toDate(asDateTime(index)).toString(QStringLiteral("yyyy-MM-dd"));
    case SQL_TYPE_TIME: return sys::toTime(asDateTime(index)).toString(QStringLiteral("hh:mm:ss"));
    case SQL_BOOLEAN: return var.sqldata[0] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case SQL_BLOB: return codec.decode(asBytes(index));
    default: return QString();
    }
}

QVariant Statement::value(int index) const
{
    checkIndex(index);
    if (m_impl->nullAt(index))
        return QVariant();
    const XSQLVAR& var = m_impl->var(index);
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        // For text columns the low byte of the subtype is the character set and the high byte the
        // collation, hence the mask: 0x0101 still counts as binary. Such data must skip the codec,
        // which would treat it as characters.
        if ((var.sqlsubtype & 0xFF) == kOctets)
            return asBytes(index);
        return asString(index);
    case SQL_SHORT:
    case SQL_LONG:
        if (var.sqlscale == 0)
            return asInt(index);
        return asDouble(index);
    case SQL_INT64:
        if (var.sqlscale == 0)
            return asInt64(index);
        return asDouble(index);
    case SQL_DOUBLE:
    case SQL_FLOAT: return asDouble(index);
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return asDateTime(index);
    case SQL_BOOLEAN: return asBool(index);
    case SQL_BLOB:
        // Blob subtype 1 is text and gets decoded; the other subtypes are returned as raw bytes.
        if (var.sqlsubtype == 1)
            return asString(index);
        return asBytes(index);
    default: return asString(index);
    }
}

// Reads the whole row through value(), so a row with a non-null blob needs an active transaction
// and fetches the blob's contents here.
QVariantList Statement::rowValues() const
{
    QVariantList values;
    values.reserve(columnCount());
    for (int i = 0; i < columnCount(); ++i)
        values << value(i);
    return values;
}

}  // namespace fb
