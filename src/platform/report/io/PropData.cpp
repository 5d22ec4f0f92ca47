/*
 * Converts between a binary property blob and a tree of Value objects. Decoder moves one cursor
 * forward through the blob, with value() calling itself for nested lists and collections, and the
 * first thing that does not fit ends the whole decode with an exception. Encoder walks the tree in
 * the same order and writes the mirror image. A Value's type decides which of its fields counts,
 * so both sides must treat each type alike or the round trip breaks.
 */
#include "platform/report/io/PropData.h"

#include "platform/report/model/AttributeText.h"

#include <QStringEncoder>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace rpt::propdata {

namespace {

// Bounds the recursion of Decoder::value(), so a damaged blob ends in an error and not in an
// exhausted stack. The innermost scalar counts too: 63 lists around a number decode, 64 do not.
constexpr int kMaxDepth = 64;

// The ten bytes of an 80-bit extended float as a double.
double extendedToDouble(const char* p)
{
    // The mantissa carries its leading 1 explicitly, so the value is mantissa * 2^(exponent -
    // 16383 - 63). For 1.0 the mantissa is 2^63 and the exponent 16383, giving 2^63 * 2^-63. A
    // double holds only 53 of the 64 bits, which is why scalar() keeps the ten bytes as well.
    quint64 mantissa = qFromLittleEndian<quint64>(p);
    quint16 signExponent = qFromLittleEndian<quint16>(p + 8);
    int exponent = signExponent & 0x7FFF;
    bool negative = signExponent & 0x8000;
    if (exponent == 0 && mantissa == 0)
        return negative ? -0.0 : 0.0;
    if (exponent == 0x7FFF)
        return negative ? -HUGE_VAL : HUGE_VAL;
    double value = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return negative ? -value : value;
}

QByteArray doubleToExtended(double value)
{
    char bytes[10] = {};
    if (value != 0 && std::isfinite(value)) {
        int exponent = 0;
        // The fraction is at least 0.5, so scaling it by 2^64 sets the top mantissa bit as the
        // format needs. 1.0 splits into 0.5 and exponent 1, which gives mantissa 2^63 and exponent
        // field 16383. Zero has no such bit and stays ten zero bytes.
        double fraction = std::frexp(std::abs(value), &exponent);  // [0.5, 1)
        quint64 mantissa = quint64(std::ldexp(fraction, 64));
        qToLittleEndian<quint64>(mantissa, bytes);
        qToLittleEndian<quint16>(quint16((exponent - 1 + 16383) | (value < 0 ? 0x8000 : 0)), bytes + 8);
    }
    return QByteArray(bytes, 10);
}

// Keeps a reference to the blob, which must outlive the decoder. After an exception the position
// and depth are not restored, so a decoder serves for one run.
class Decoder {
public:
    explicit Decoder(const QByteArray& blob) : m_blob(blob) {}

    Stream stream()
    {
        Stream result;
        while (m_pos < m_blob.size()) {
            // Only a 0 in the very last byte closes the stream. A 0 anywhere else between pairs is
            // the length of an empty name, which property() refuses. The flag lets encode() write
            // the byte back.
            if (m_blob[m_pos] == 0 && m_pos + 1 == m_blob.size()) {
                result.closed = true;
                ++m_pos;
                break;
            }
            result.properties.push_back(property());
        }
        return result;
    }

private:
    [[noreturn]] void fail(const QString& message, qsizetype at) const { throw PropDataError(message, at); }

    void need(qsizetype count, const QString& what) const
    {
        // Compares with the bytes left instead of adding count to the position, so a huge count
        // cannot overflow the sum.
        if (count < 0 || count > m_blob.size() - m_pos)
            fail(QStringLiteral("%1 of %2 bytes at offset %3 runs past the end of the blob (%4 bytes)")
                     .arg(what)
                     .arg(count)
                     .arg(m_pos)
                     .arg(m_blob.size()),
                 m_pos);
    }
    quint8 byte()
    {
        need(1, QStringLiteral("a byte"));
        return quint8(m_blob[m_pos++]);
    }
    QByteArray take(qsizetype count, const QString& what)
    {
        // The check must come first, because mid() would quietly return fewer bytes at the end of
        // the blob.
        need(count, what);
        QByteArray bytes = m_blob.mid(m_pos, count);
        m_pos += count;
        return bytes;
    }
    template <class T> T fixed()
    {
        need(sizeof(T), QStringLiteral("a number"));
        T value;
        // Copied bytewise because a number can start at any offset, aligned or not.
        std::memcpy(&value, m_blob.constData() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return qFromLittleEndian(value);
    }
    QByteArray shortString() { return take(byte(), QStringLiteral("a short string")); }
    qint32 length(const QString& what)
    {
        qint32 count = fixed<qint32>();
        // The four length bytes are already consumed, so m_pos - 4 points the error back at them.
        if (count < 0)
            fail(QStringLiteral("%1 with the negative length %2").arg(what).arg(count), m_pos - 4);
        return count;
    }

    Property property()
    {
        Property p;
        p.name = shortString();
        if (p.name.isEmpty())
            fail(QStringLiteral("a property without a name"), m_pos - 1);
        p.value = value();
        return p;
    }

    Value value();
    void scalar(Value& v);
    void collection(Value& v);

    const QByteArray& m_blob;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

Value Decoder::value()
{
    const qsizetype at = m_pos;
    Value v;
    // Any byte is accepted here; one that is no known type reaches the default case of scalar()
    // and fails there.
    v.type = ValueType(byte());
    if (++m_depth > kMaxDepth)
        fail(QStringLiteral("lists nested deeper than %1 levels").arg(kMaxDepth), at);
    switch (v.type) {
    case ValueType::List:
        // Peeks at the next type byte and steps back so that value() reads it itself. The bytes 1
        // 2 5 0 are a list holding the Int8 5. As 0 ends the list, a Null cannot be an element.
        while (byte() != 0) {
            --m_pos;
            v.list.push_back(value());
        }
        break;
    case ValueType::Set:
        // A set has no count; the empty name, a single 0 byte, ends it.
        for (QByteArray name = shortString(); !name.isEmpty(); name = shortString())
            v.set.push_back(name);
        break;
    case ValueType::Collection:
        collection(v);
        break;
    default:
        scalar(v);
    }
    --m_depth;
    return v;
}

void Decoder::scalar(Value& v)
{
    switch (v.type) {
    case ValueType::Null:
    case ValueType::Nil:
    case ValueType::False:
    case ValueType::True:
        return;
    case ValueType::Int8:
        v.integer = fixed<qint8>();
        return;
    case ValueType::Int16:
        v.integer = fixed<qint16>();
        return;
    case ValueType::Int32:
        v.integer = fixed<qint32>();
        return;
    case ValueType::Int64:
    case ValueType::Currency:
        // Currency stays a scaled integer to remain exact: 12.5 is held as 125000.
        v.integer = fixed<qint64>();
        return;
    case ValueType::Extended:
        // The original bytes are kept beside the rounded number, so that encoding gives back the
        // same ten.
        v.extended = take(10, QStringLiteral("an extended float"));
        v.number = extendedToDouble(v.extended.constData());
        return;
    case ValueType::Single: {
        quint32 bits = fixed<quint32>();
        float f;
        std::memcpy(&f, &bits, 4);
        v.number = f;
        return;
    }
    case ValueType::Double:
    case ValueType::Date: {
        quint64 bits = fixed<quint64>();
        std::memcpy(&v.number, &bits, 8);
        return;
    }
    case ValueType::String:
    case ValueType::Ident:
        v.bytes = shortString();
        return;
    case ValueType::Binary:
        v.bytes = take(length(QStringLiteral("binary data")), QStringLiteral("binary data"));
        return;
    case ValueType::LString:
    case ValueType::Utf8String:
        v.bytes = take(length(QStringLiteral("a string")), QStringLiteral("a string"));
        return;
    case ValueType::WString: {
        qint32 units = length(QStringLiteral("a wide string"));
        // Widened before doubling, since a count above 1073741823 would overflow a 32-bit product.
        // Checking here also refuses a false length before the string is resized.
        need(qint64(units) * 2, QStringLiteral("a wide string"));
        QByteArray raw = take(qsizetype(units) * 2, QStringLiteral("a wide string"));
        v.wide.resize(units);
        for (qint32 i = 0; i < units; ++i)
            v.wide[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
        return;
    }
    default:
        fail(QStringLiteral("unknown value type %1").arg(int(v.type)), m_pos - 1);
    }
}

void Decoder::collection(Value& v)
{
    for (;;) {
        quint8 marker = byte();
        if (marker == 0)
            return;
        CollectionItem item;
        // An item may start with its order value. The type byte is put back for value(), and the
        // byte after the order must then open the item. In 2 3 1 0 0 the order is 3, 1 opens an
        // item without properties, the first 0 closes it and the second closes the collection.
        if (marker == quint8(ValueType::Int8) || marker == quint8(ValueType::Int16) ||
            marker == quint8(ValueType::Int32)) {
            --m_pos;
            item.order = value();
            marker = byte();
        }
        if (marker != quint8(ValueType::List))
            fail(QStringLiteral("a collection item must start with 1, not %1").arg(marker), m_pos - 1);
        // The byte peeked at is the length of the next property name, so 0 can only mean the end
        // of the item.
        while (byte() != 0) {
            --m_pos;
            item.properties.push_back(property());
        }
        v.items.push_back(std::move(item));
    }
}

class Encoder {
public:
    QByteArray out;

    void shortString(const QByteArray& s)
    {
        // One byte holds the length, so longer text is cut to 255 bytes. Length and content are
        // cut alike, which keeps the bytes that follow in step.
        out += char(qMin<qsizetype>(s.size(), 255));
        out += s.left(255);
    }
    template <class T> void fixed(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        out.append(bytes, sizeof(T));
    }
    void property(const Property& p)
    {
        shortString(p.name);
        value(p.value);
    }
    void value(const Value& v);
};

void Encoder::value(const Value& v)
{
    out += char(v.type);
    switch (v.type) {
    case ValueType::Null:
    case ValueType::Nil:
    case ValueType::False:
    case ValueType::True:
        return;
    case ValueType::List:
        for (const Value& item : v.list)
            value(item);
        out += char(0);
        return;
    case ValueType::Set:
        for (const QByteArray& name : v.set)
            shortString(name);
        out += char(0);
        return;
    case ValueType::Collection:
        for (const CollectionItem& item : v.items) {
            // The order value goes before the opening 1, where Decoder::collection() looks for it,
            // and is left out when the item had none.
            if (item.order)
                value(*item.order);
            out += char(ValueType::List);
            for (const Property& p : item.properties)
                property(p);
            out += char(0);
        }
        out += char(0);
        return;
    case ValueType::Int8:
        // The type alone sets the width written. Code that changes integer must keep the type wide
        // enough: 300 in an Int8 would come out as 44. Value::integerValue() picks a fitting type.
        fixed<qint8>(qint8(v.integer));
        return;
    case ValueType::Int16:
        fixed<qint16>(qint16(v.integer));
        return;
    case ValueType::Int32:
        fixed<qint32>(qint32(v.integer));
        return;
    case ValueType::Int64:
    case ValueType::Currency:
        fixed<qint64>(v.integer);
        return;
    case ValueType::Extended:
        // Ten stored bytes win over number, so code that changes number must also empty extended
        // for the change to be written.
        out += v.extended.size() == 10 ? v.extended : doubleToExtended(v.number);
        return;
    case ValueType::Single: {
        float f = float(v.number);
        quint32 bits;
        std::memcpy(&bits, &f, 4);
        fixed<quint32>(bits);
        return;
    }
    case ValueType::Double:
    case ValueType::Date: {
        quint64 bits;
        std::memcpy(&bits, &v.number, 8);
        fixed<quint64>(bits);
        return;
    }
    case ValueType::String:
    case ValueType::Ident:
        shortString(v.bytes);
        return;
    case ValueType::Binary:
    case ValueType::LString:
    case ValueType::Utf8String:
        fixed<qint32>(qint32(v.bytes.size()));
        out += v.bytes;
        return;
    case ValueType::WString:
        fixed<qint32>(qint32(v.wide.size()));
        for (QChar c : v.wide)
            fixed<quint16>(c.unicode());
        return;
    }
}

}  // namespace

PropDataError::PropDataError(const QString& message, qsizetype offset)
    : std::runtime_error(message.toStdString()), m_message(message), m_offset(offset)
{
}

QString Value::text() const
{
    switch (type) {
    case ValueType::String:
    case ValueType::LString:
        return attrtext::decodeWindows1252(bytes);
    case ValueType::Ident:
    case ValueType::Utf8String:
        return QString::fromUtf8(bytes);
    case ValueType::WString:
        return wide;
    default:
        return {};
    }
}

bool Value::isInteger() const
{
    // Currency is left out although it uses the same field, because its integer is scaled and
    // would be misread as a whole number.
    return type == ValueType::Int8 || type == ValueType::Int16 || type == ValueType::Int32 || type == ValueType::Int64;
}

bool Value::isText() const
{
    return type == ValueType::String || type == ValueType::LString || type == ValueType::Ident ||
           type == ValueType::Utf8String || type == ValueType::WString;
}

Value Value::integerValue(qint64 value)
{
    Value v;
    v.integer = value;
    // Tried from narrow to wide: 127 becomes Int8, 128 Int16, 40000 Int32.
    v.type = value >= -128 && value <= 127              ? ValueType::Int8
             : value >= -32768 && value <= 32767        ? ValueType::Int16
             : value >= INT32_MIN && value <= INT32_MAX ? ValueType::Int32
                                                        : ValueType::Int64;
    return v;
}

Value Value::boolean(bool value)
{
    Value v;
    v.type = value ? ValueType::True : ValueType::False;
    return v;
}

Value Value::textValue(const QString& text)
{
    Value v;
    QStringEncoder cp1252("windows-1252");
    QByteArray bytes = cp1252.encode(text);
    // Decoding the bytes again catches characters that the encoder accepts but text() would read
    // back differently; such text is stored as a WString and keeps every character.
    if (cp1252.hasError() || QString(attrtext::decodeWindows1252(bytes)) != text) {
        v.type = ValueType::WString;
        v.wide = text;
        return v;
    }
    v.type = bytes.size() <= 255 ? ValueType::String : ValueType::LString;
    v.bytes = bytes;
    return v;
}

Value Value::identifier(const QByteArray& name)
{
    Value v;
    v.type = ValueType::Ident;
    v.bytes = name;
    return v;
}

const Value* Stream::find(const QByteArray& name) const
{
    // Names compare without regard to case and the first match wins, so a later duplicate is not
    // reachable here.
    for (const Property& p : properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p.value;
    return nullptr;
}

Value* Stream::find(const QByteArray& name)
{
    // Removes only the const that as_const added. The pointer is valid until the properties vector
    // changes.
    return const_cast<Value*>(std::as_const(*this).find(name));
}

const Value* findIn(const CollectionItem& item, const QByteArray& name)
{
    for (const Property& p : item.properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p.value;
    return nullptr;
}

Stream decode(const QByteArray& blob)
{
    return Decoder(blob).stream();
}

QByteArray encode(const Stream& stream)
{
    Encoder encoder;
    for (const Property& p : stream.properties)
        encoder.property(p);
    if (stream.closed)
        encoder.out += char(0);
    return encoder.out;
}

}  // namespace rpt::propdata
