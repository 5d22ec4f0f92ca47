// Input parameters: describing them after prepare and converting assigned
// values into the form the server reads.
#include "platform/firebird/Connection.h"
#include "platform/firebird/IscValues.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/StatementImpl.h"
#include "platform/firebird/Status.h"
#include "platform/system/VariantTypes.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

namespace fb {

namespace {

// The type, length and scale announced to the server, which may differ from those the parameter
// was described with; the server then converts.
struct Sent {
    short type;
    short length;
    short scale = 0;
};

// Copies the value's bytes into the slot and marks it as not null. The copy may move the slot's
// buffer, so descriptor pointers taken earlier are stale until bindInputs() runs again.
template <typename T> void store(InputSlot& slot, const T& value, Sent sent)
{
    slot.data.resize(std::max<size_t>(sizeof value, 8));
    std::memcpy(slot.data.data(), &value, sizeof value);
    slot.sendType = sent.type;
    slot.sendLength = sent.length;
    slot.sendScale = sent.scale;
    slot.indicator = 0;
}

void storeText(InputSlot& slot, const QByteArray& bytes, const QString& name)
{
    // The length travels in a signed short, so 32767 is the largest that fits. The test counts
    // encoded bytes, not characters.
    if (bytes.size() > 32767)
        throw Error(QStringLiteral("value of parameter \"%1\" is too long (%2 bytes)")
                        .arg(name, QString::number(bytes.size())));
    slot.data.assign(bytes.constData(), bytes.constData() + bytes.size());
    slot.data.resize(std::max<size_t>(slot.data.size(), 8));
    // Text is sent as CHAR even to a VARCHAR parameter, because that form needs no length prefix.
    // Empty text has length 0 but still owns 8 bytes, so its data pointer is valid.
    slot.sendType = SQL_TEXT;
    slot.sendLength = static_cast<short>(bytes.size());
    slot.sendScale = 0;
    slot.indicator = 0;
}

void storeBlob(InputSlot& slot, const QByteArray& bytes)
{
    // These 8 bytes are room for the blob id, which is not known yet. The contents wait in
    // blobBytes, and pendingBlob marks the slot as needing a blob before it can be sent.
    slot.data.assign(8, 0);
    slot.pendingBlob = true;
    slot.blobBytes = bytes;
    slot.sendType = SQL_BLOB;
    slot.sendLength = 8;
    slot.sendScale = 0;
    slot.indicator = 0;
}

bool isDateType(int type)
{
    return type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME;
}
bool isTextType(int type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

// The value is split into a day and a time of day, and the described type picks what is sent: a
// DATE parameter drops the time, a TIME parameter drops the day, and other types get both.
void storeDateTime(InputSlot& slot, TDateTime value)
{
    // Beyond about 10,000 years either way no date exists (and the day would not fit).
    if (!std::isfinite(value) || std::fabs(value) > 3e6)
        throw Error(QStringLiteral("%1 is no date-time value").arg(value));
    ISC_TIMESTAMP ts = detail::toTimestamp(value);
    switch (slot.describedType) {
    case SQL_TYPE_DATE:
        store(slot, ts.timestamp_date, {SQL_TYPE_DATE, sizeof(ISC_DATE)});
        break;
    case SQL_TYPE_TIME:
        store(slot, ts.timestamp_time, {SQL_TYPE_TIME, sizeof(ISC_TIME)});
        break;
    default:
        store(slot, ts, {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)});
        break;
    }
}

QString dateTimeText(const QVariant& value)
{
    // A pure date or time is written without the missing half, so a QDate does not gain a
    // midnight.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    }
}

// Expects bytes that are already encoded. The length limit of storeText() does not apply to blobs.
void storeString(InputSlot& slot, const QByteArray& bytes, const QString& name)
{
    if (slot.describedType == SQL_BLOB)
        storeBlob(slot, bytes);
    else
        storeText(slot, bytes, name);
}

// The described type decides the form: a number becomes a date, text, a truth value or a plain
// number. The integral flag keeps whole numbers out of double, where large ones would lose digits.
void storeNumber(InputSlot& slot, const QVariant& value, bool integral, const Codec& codec, const QString& name)
{
    int target = slot.describedType;
    if (isDateType(target)) {
        storeDateTime(slot, value.toDouble());
    } else if (isTextType(target) || target == SQL_BLOB) {
        QString text = integral ? QString::number(value.toLongLong()) : QString::number(value.toDouble(), 'g', 15);
        storeString(slot, codec.encode(text, name), name);
    } else if (target == SQL_BOOLEAN) {
        // Any value other than 0 is true, so 0.4 is sent as true without rounding.
        store(slot, static_cast<char>(value.toDouble() != 0), {SQL_BOOLEAN, 1});
    } else if (integral) {
        // Unscaled; the server scales it to the parameter's NUMERIC and checks the range.
        store(slot, static_cast<ISC_INT64>(value.toLongLong()), {SQL_INT64, sizeof(ISC_INT64)});
    } else {
        store(slot, value.toDouble(), {SQL_DOUBLE, sizeof(double)});
    }
}

}  // namespace

// Converts by the value's type first and the parameter's type second. It can throw after the slot
// has been partly changed, so callers that need the old value must assign it again, as
// Statement::assign() does.
void assignInput(InputSlot& slot, const QVariant& value, const Codec& codec, const QString& name)
{
    // Blob state is dropped first; otherwise a null or number assigned after a blob would still
    // carry the old contents.
    slot.pendingBlob = false;
    slot.blobBytes.clear();
    if (!value.isValid() || value.isNull()) {
        slot.indicator = -1;
        slot.sendType = slot.describedType;
        slot.sendLength = slot.describedLength;
        slot.sendScale = slot.describedScale;
        // Null still needs a valid buffer of the described type. The two extra bytes cover the
        // length prefix of a VARCHAR.
        slot.data.assign(static_cast<size_t>(std::max<int>(slot.describedLength + 2, 8)), 0);
        return;
    }
    if (sys::isIntegerVariant(value)) {
        storeNumber(slot, value, true, codec, name);
        return;
    }
    if (sys::isFloatVariant(value)) {
        storeNumber(slot, value, false, codec, name);
        return;
    }
    if (sys::isDateTimeVariant(value)) {
        // A date-time goes natively to a date parameter, as ISO-like text to a text or blob
        // parameter, and otherwise as the TDateTime number, whose bytes are sent as a double.
        if (isDateType(slot.describedType))
            storeDateTime(slot, sys::dateTimeOfVariant(value));
        else if (isTextType(slot.describedType) || slot.describedType == SQL_BLOB)
            storeString(slot, codec.encode(dateTimeText(value), name), name);
        else
            store(slot, sys::dateTimeOfVariant(value), {SQL_DOUBLE, sizeof(double)});
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        storeString(slot, codec.encode(value.toString(), name), name);
        return;
    case QMetaType::QByteArray:
        // Byte arrays go out unchanged; passing them through the codec would alter binary data.
        storeString(slot, value.toByteArray(), name);
        return;
    case QMetaType::Bool:
        // For a parameter that is not BOOLEAN, a truth value is sent as 1 or 0, which in a text
        // parameter becomes "1" or "0".
        if (slot.describedType == SQL_BOOLEAN)
            store(slot, static_cast<char>(value.toBool()), {SQL_BOOLEAN, 1});
        else
            storeNumber(slot, QVariant(value.toBool() ? 1 : 0), true, codec, name);
        return;
    default:
        // QChar and char among them: a character is text.
        if (value.canConvert<QString>()) {
            storeString(slot, codec.encode(value.toString(), name), name);
            return;
        }
        throw Error(QStringLiteral("a value of type %1 cannot be assigned to parameter \"%2\"")
                        .arg(QString::fromLatin1(value.typeName()), name));
    }
}

void Statement::Impl::describeInputs()
{
    detail::Status st;
    isc_dsql_describe_bind(st.vec(), &handle, SQLDA_VERSION1, in.get());
    st.check();
    // The first call reports the real count even when the area is too small. With room for 10 and
    // 12 placeholders, the area grows to 12 and a second call fills in the rest.
    if (in.needsMore()) {
        in.resize(in.count());
        isc_dsql_describe_bind(st.vec(), &handle, SQLDA_VERSION1, in.get());
        st.check();
    }
    const int n = in.count();
    inputs.assign(n, InputSlot());
    for (int i = 0; i < n; ++i) {
        const XSQLVAR& var = in.var(i);
        InputSlot& slot = inputs[i];
        slot.describedType = static_cast<short>(var.sqltype & ~1);
        slot.describedScale = var.sqlscale;
        slot.describedSubType = var.sqlsubtype;
        slot.describedLength = var.sqllen;
        // Each position starts as null, so a parameter that is not assigned is sent as null and
        // not as garbage. Null needs no encoding, so an empty codec will do.
        assignInput(slot, QVariant(), Codec(), QString());
    }
}

// Points the descriptor at the slots' current buffers. It must run after the last assignment and
// before the execute call, since a new value can move the data. The slot list must not be resized
// while the pointers are in use.
void Statement::Impl::bindInputs()
{
    for (int i = 0; i < static_cast<int>(inputs.size()); ++i) {
        XSQLVAR& var = in.var(i);
        InputSlot& slot = inputs[i];
        // The nullable bit is set for all positions so that the indicator is read; without it a
        // null could not be sent.
        var.sqltype = static_cast<ISC_SHORT>(slot.sendType | 1);
        var.sqllen = slot.sendLength;
        var.sqlscale = slot.sendScale;
        // The subtype is the described one because conversion does not change it; type, length and
        // scale come from the value as sent.
        var.sqlsubtype = slot.describedSubType;
        var.sqldata = slot.data.data();
        var.sqlind = &slot.indicator;
    }
}

// ---- Statement and Param

int Param::sqlType() const
{
    // A parameter that occurs several times reports the type of its first position; one without
    // positions reports 0.
    if (m_positions.empty())
        return 0;
    return m_statement->m_impl->inputs[m_positions.front()].describedType;
}

void Param::setValue(const QVariant& value)
{
    m_statement->assign(*this, value);
}

void Param::setDateTime(TDateTime value)
{
    // UTC has no daylight-saving gap, so each time of day exists and arrives unchanged. Local time
    // could shift an hour.
    setValue(QDateTime(sys::toDate(value), sys::toTime(value), Qt::UTC));
}

void Statement::assign(Param& param, const QVariant& value)
{
    const Codec& codec = m_connection->codec();
    try {
        // A name used at positions 0 and 3 has one slot for each, and each is converted for its
        // own type. If position 3 refuses the value, position 0 already holds it and has to be put
        // back as well.
        for (int position : param.m_positions)
            assignInput(m_impl->inputs[position], value, codec, param.m_name);
    } catch (const Error&) {
        // A value that cannot be sent leaves the parameter as it was, also
        // where it occurs more than once; the old value was sent before.
        for (int position : param.m_positions)
            assignInput(m_impl->inputs[position], param.m_value, codec, param.m_name);
        throw;
    }
    // Stored only after all positions accepted the value, because the restore above relies on
    // m_value still being the old one.
    param.m_value = value;
}

QStringList Statement::paramNames() const
{
    QStringList names;
    for (const auto& p : m_params)
        names << p->name();
    return names;
}

// Compares without regard to case and returns the first match, or nullptr; param() is the variant
// that throws.
Param* Statement::findParam(const QString& name)
{
    for (const auto& p : m_params)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

const Param* Statement::findParam(const QString& name) const
{
    return const_cast<Statement*>(this)->findParam(name);
}

Param& Statement::param(const QString& name)
{
    Param* p = findParam(name);
    if (!p)
        throw Error(QStringLiteral("parameter \"%1\" not found").arg(name));
    return *p;
}

void Statement::clearParams()
{
    for (const auto& p : m_params)
        p->setNull();
}

}  // namespace fb
