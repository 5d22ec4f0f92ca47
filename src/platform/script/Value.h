#pragma once
// The script's values: a compact tagged value (empty, null, integer, floating
// point, Boolean, text, date-time, host object, array, string list), cheap to
// copy for numbers, with the conversions the script language applies.
//
// Conversions that cannot be made throw ps::RuntimeError (without a line; the
// interpreter adds it) with the text "Could not convert variant of type (X)
// into type (Y)".
//
// Arrays have value semantics (copy on write). String lists are references to
// a QStringList property of a host object (Query1.SQL) or to a list of the
// script's own (TStringList.Create).

#include <QAtomicInt>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <vector>

namespace ps {

// Types from String on own heap data and need work to copy and release.
enum class Type : quint8 { Empty, Null, Int, Double, Bool, Date, Object, String, Array, List };

// Declared types of variables, parameters and results.
enum class VarType : quint8 { Variant, Int, Double, String, Char, Bool, Date, Array, Object };

struct ArrayData;
struct ListData;

class Value {
public:
    Value() noexcept : m_type(Type::Empty), m_int(0) {}
    Value(int v) noexcept : m_type(Type::Int), m_int(v) {}
    Value(qint64 v) noexcept : m_type(Type::Int), m_int(v) {}
    Value(double v) noexcept : m_type(Type::Double), m_double(v) {}
    Value(bool v) noexcept : m_type(Type::Bool), m_int(v ? 1 : 0) {}
    Value(const QString& s) : m_type(Type::String) { new (&m_string) QString(s); }
    Value(QString&& s) noexcept : m_type(Type::String) { new (&m_string) QString(std::move(s)); }
    Value(const char*) = delete;
    Value(const Value& other)
    {
        if (other.m_type < Type::String) {
            m_type = other.m_type;
            m_int = other.m_int;  // the bits of every plain type
        } else {
            copyFrom(other);
        }
    }
    Value(Value&& other) noexcept
    {
        m_type = other.m_type;
        if (m_type == Type::String) {
            new (&m_string) QString(std::move(other.m_string));
            other.m_string.~QString();
        } else {
            m_int = other.m_int;  // plain bits, or the array or list pointer
        }
        other.m_type = Type::Empty;
        other.m_int = 0;
    }
    ~Value()
    {
        if (m_type >= Type::String)
            release();
    }
    Value& operator=(const Value& other)
    {
        if (m_type < Type::String && other.m_type < Type::String) {
            m_type = other.m_type;
            m_int = other.m_int;
            return *this;
        }
        return copyAssignSlow(other);
    }
    Value& operator=(Value&& other) noexcept
    {
        if (m_type < Type::String && other.m_type < Type::String) {
            m_type = other.m_type;
            m_int = other.m_int;
            return *this;
        }
        return moveAssignSlow(std::move(other));
    }

    static Value null();
    static Value date(double dateTime);
    static Value object(QObject* object);
    static Value array(qint64 lowBound, qint64 count, VarType elementType);
    static Value arrayOf(std::vector<Value> items);  // 0-based, elements Variant
    static Value list(QObject* owner, const QByteArray& property);
    static Value ownList();  // a new, empty list of the script's own

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isInt() const { return m_type == Type::Int; }
    bool isString() const { return m_type == Type::String; }
    bool isNumeric() const { return m_type == Type::Int || m_type == Type::Double || m_type == Type::Date; }

    // Unchecked access; the caller has tested the type.
    qint64 intRaw() const { return m_int; }
    double doubleRaw() const { return m_double; }
    const QString& stringRaw() const { return m_string; }
    QString& stringRef() { return m_string; }
    void setIntRaw(qint64 v) { m_int = v; }
    ArrayData* arrayRaw() const { return m_array; }
    ListData* listRaw() const { return m_list; }

    // Conversions (throw RuntimeError when impossible).
    qint64 toInt() const;  // doubles and dates round to the nearest, ties to even
    double toDouble() const;
    bool toBool() const;
    QString toString() const;  // numbers with the process's decimal separator; empty and null give ""
    double toDateTime() const;
    QObject* toObject() const;  // nil gives nullptr

    // Converts to a declared type (assignment to a typed variable).
    Value convertedTo(VarType type) const;
    static Value defaultOf(VarType type);

    QVariant toVariant() const;
    static Value fromVariant(const QVariant& v);

    // Name of the type in messages ("Integer", "String", ...).
    static QString typeName(Type type);
    [[noreturn]] void conversionError(const char* target) const;

    // Arrays: the element for writing (detaches a shared array first).
    Value* mutableElement(qint64 index);
    const Value& element(qint64 index) const;

private:
    void release() noexcept;
    void copyFrom(const Value& other);
    Value& moveAssignSlow(Value&& other) noexcept;
    Value& copyAssignSlow(const Value& other);

    Type m_type;
    union {
        qint64 m_int;
        double m_double;
        QObject* m_object;
        QString m_string;
        ArrayData* m_array;
        ListData* m_list;
    };
};

using Args = std::span<Value>;

// Sizes far beyond any report's needs, low enough that no single text, array
// or list of a script exhausts the memory; a script that goes past one gets
// a runtime error. The most elements an array may hold, declared or resized:
constexpr qint64 kMaxArrayElements = 10000000;
// The longest text a script may make (+, SetLength, StringOfChar, ...):
constexpr qint64 kMaxTextLength = 100000000;
// The most lines, and characters over all its lines, of a string list
// (TStringList, Memo1.Lines, Query1.SQL):
constexpr qint64 kMaxListLines = 1000000;
// Throws RuntimeError ("Text too long: ...") when a text of length characters
// would pass kMaxTextLength; asks the memory check (below) for a large one.
void checkTextLength(qint64 length);

// Values of this many bytes or more are large: making or keeping one asks
// the host's memory check (Interpreter::setMemoryCheck), which bounds what
// all of a script's values hold together.
constexpr qint64 kLargeValueBytes = qint64(1) << 21;
// Asks the memory check of the script running on this thread, if any,
// whether bytes more may be taken; the check throws an error of the host
// (ps::Fatal) when not.
void checkMemory(qint64 bytes);
// The bytes a value holds itself: a text's characters, an array's elements
// (not what they point to).
qint64 valueBytes(const Value& value);

struct ArrayData {
    QAtomicInt ref{1};
    qint64 lowBound = 0;
    VarType elementType = VarType::Variant;
    std::vector<Value> items;
};

// How a string list treats its lines (TStringList's properties of the same names).
enum class Duplicates : quint8 { Ignore, Accept, Error };  // the script's dupIgnore, dupAccept, dupError

struct ListOptions {
    bool sorted = false;
    bool caseSensitive = false;
    bool strictDelimiter = false;
    Duplicates duplicates = Duplicates::Ignore;
    QChar delimiter = u',';
    QChar quoteChar = u'"';
};

// A string list: either a host object's QStringList property or a list of its own.
// Only an own list keeps objects beside its lines (AddObject); a host list reads nil.
struct ListData {
    QAtomicInt ref{1};
    QPointer<QObject> owner;
    QByteArray property;  // the property name on owner; empty for an own list
    QStringList own;
    std::vector<Value> objects;  // own lists: one per line, or empty while no line has one
    qint64 ownCharacters = 0;    // own lists: the characters of all lines
    ListOptions options;

    bool isOwn() const { return property.isEmpty(); }
    QStringList get() const;
    // Replaces all lines (an own list drops its objects); checks no limits.
    void set(const QStringList& lines);
};

// Lines of a text as a string list splits them: at CR LF, LF or CR.
QStringList splitLines(const QString& text);
// A string list's Text: every line followed by CR LF.
QString joinLines(const QStringList& lines);

}  // namespace ps
