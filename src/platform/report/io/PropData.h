#pragma once
// The binary property stream of PropData attributes (hex text in the file):
// (property name, value) pairs one after another up to the end of the blob.
// A name is a short string: a length byte and that many bytes. A value
// starts with its type byte (ValueType); integers and floats are little
// endian; a list holds values up to a 0 byte; a collection holds items, each
// optionally preceded by an integer order value, opened by 1, holding
// (name, value) pairs and closed by 0, and the collection is closed by 0.
//
// decode() keeps every detail needed to encode the same bytes again (integer
// widths, the ten bytes of an extended float, string kinds, a closing 0 at
// the end of the stream), so encode(decode(b)) == b for every valid blob.
// A blob that does not decode is refused with PropDataError naming the
// offset and what did not fit; nothing is guessed. Cost: O(size); nesting is
// limited to 64 levels.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace rpt::propdata {

enum class ValueType : quint8 {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,
    Double = 21,
};

struct Property;
struct CollectionItem;

struct Value {
    ValueType type = ValueType::Null;
    qint64 integer = 0;                 // Int8/16/32/64; Currency in ten-thousandths
    double number = 0;                  // Single, Double, Date, Extended
    QByteArray extended;                // the ten bytes of an Extended as read (empty: from number)
    QByteArray bytes;                   // String, Ident, LString, Binary, Utf8String: the bytes as stored
    QString wide;                       // WString
    std::vector<Value> list;            // List
    QList<QByteArray> set;              // Set: the element names
    std::vector<CollectionItem> items;  // Collection

    // Text of the string kinds (String and LString in windows-1252, the
    // others as stored); empty for other types.
    QString text() const;
    bool isInteger() const;
    bool isText() const;

    static Value integerValue(qint64 value);  // the narrowest integer type
    static Value boolean(bool value);
    // A String when the text fits windows-1252 in 255 bytes, an LString when
    // it fits windows-1252, else a WString.
    static Value textValue(const QString& text);
    static Value identifier(const QByteArray& name);
};

struct Property {
    QByteArray name;  // as stored (ASCII in practice)
    Value value;
};

struct CollectionItem {
    std::optional<Value> order;  // an integer before the item, when the stream has one
    std::vector<Property> properties;
};

struct Stream {
    std::vector<Property> properties;
    bool closed = false;  // the blob ends with a 0 after the last pair

    const Value* find(const QByteArray& name) const;
    Value* find(const QByteArray& name);
};

class PropDataError : public std::runtime_error {
public:
    PropDataError(const QString& message, qsizetype offset);
    qsizetype offset() const { return m_offset; }
    QString message() const { return m_message; }

private:
    QString m_message;
    qsizetype m_offset;
};

Stream decode(const QByteArray& blob);
QByteArray encode(const Stream& stream);

// The property of a collection item by name, or nullptr.
const Value* findIn(const CollectionItem& item, const QByteArray& name);

}  // namespace rpt::propdata
