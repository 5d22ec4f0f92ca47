// The standard functions of the script engine: strings, conversions and
// the language helpers (Inc, Dec, IIF, ...). Dates, mathematics and
// formatting are in StdFunctionsDate.cpp. Strings count from 1.

#include "platform/script/Nodes.h"
#include "platform/script/StdFunctionsSupport.h"
#include "platform/system/Blanks.h"
#include "platform/system/DateFormat.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/Questions.h"

#include <algorithm>
#include <cmath>

namespace ps {

namespace {

// AnsiUpperCase and AnsiLowerCase change each letter that has a single
// letter of the other case and keep the others ('ß' stays), so the length
// never changes, as in the classic runtime. QString::toUpper would make
// "STRASSE" of "straße".
QString letterCase(const QString& s, bool upper)
{
    auto change = [upper](char32_t c) { return upper ? QChar::toUpper(c) : QChar::toLower(c); };
    QString r = s;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r.at(i);
        if (c.isHighSurrogate() && i + 1 < r.size() && r.at(i + 1).isLowSurrogate()) {
            // A letter beyond the first 65,536 has a partner there as well.
            const char32_t changed = change(QChar::surrogateToUcs4(c, r.at(i + 1)));
            // Both halves are written back and i moves onto the low one, so the loop doesn't treat
            // that half as a letter of its own.
            r[i] = QChar(QChar::highSurrogate(changed));
            r[++i] = QChar(QChar::lowSurrogate(changed));
        } else {
            // A surrogate without its partner also comes here and stays as it is, because it has
            // no other case.
            r[i] = QChar(change(c.unicode()));
        }
    }
    return r;
}

// UpperCase and LowerCase change only the letters a to z, as the classic runtime does.
QString asciiCase(const QString& s, bool upper)
{
    QString r = s;
    for (QChar& c : r) {
        // The two ASCII cases lie 32 apart: 'a' is 97 and 'A' is 65. Letters outside the range,
        // such as 'ä', fail both tests and stay.
        if (upper && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
        else if (!upper && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return r;
}

// Text is counted in UTF-16 units, so a character beyond the first 65,536 counts as 2. A value
// that is neither array nor list is measured by its text: the integer 1234 has length 4.
qint64 lengthOf(const Value& v)
{
    switch (v.type()) {
    case Type::Array:
        return static_cast<qint64>(v.arrayRaw()->items.size());
    case Type::List:
        return v.listRaw()->get().size();
    default:
        return v.toString().size();
    }
}

// Sizes beyond the limits of Value.h are refused.
void checkLength(qint64 n, qint64 limit = kMaxTextLength)
{
    // Only the upper bound is tested here. A negative length passes, so callers have to handle it
    // themselves.
    if (n > limit)
        throw RuntimeError(QStringLiteral("Length %1 too large").arg(n));
    // The limit passed in also selects the element size: the array limit means whole Value
    // elements, any other means UTF-16 units, so 1000 characters count as 2000 bytes. Only sizes
    // from kLargeValueBytes on go to checkMemory.
    const qint64 bytes = n * qint64(limit == kMaxArrayElements ? sizeof(Value) : sizeof(QChar));
    if (bytes >= kLargeValueBytes)
        checkMemory(bytes);
}

// Resizes the variable in place through the reference. A target that is not an array is turned
// into text first, so it holds a string afterwards.
Value setLength(Value& target, qint64 n)
{
    if (n < 0)
        n = 0;
    checkLength(n, target.type() == Type::Array ? kMaxArrayElements : kMaxTextLength);
    if (target.type() == Type::Array) {
        // The new array takes over the lower bound and element type, so existing indexes stay
        // valid. Going from 5 to 3 elements keeps the first 3; going from 3 to 5 copies 3 and
        // leaves the last two as Value::array created them.
        Value resized = Value::array(target.arrayRaw()->lowBound, n, target.arrayRaw()->elementType);
        const auto& old = target.arrayRaw()->items;
        for (size_t i = 0; i < old.size() && i < static_cast<size_t>(n); ++i)
            resized.arrayRaw()->items[i] = old[i];
        // Replaces the target only after the copy, because old refers to the items inside it.
        target = std::move(resized);
    } else {
        QString s = target.toString();
        // A longer string is filled with blanks: 'abc' set to 5 becomes 'abc' and two blanks. A
        // shorter one loses its end.
        s.resize(n, QLatin1Char(' '));
        target = Value(std::move(s));
    }
    return Value();
}

// Each entry joins a prototype text, a category, a help text and the code. The code finds its
// arguments by their position in the prototype, so reordering parameters there means changing the
// indexes in the lambda as well. A var parameter is changed by assigning to its element of a, and
// procedures return an empty Value.
void registerStrings(FunctionList& list)
{
    const QString cat = QString::fromLatin1(kCategoryString);
    list.add("function Length(S: Variant): Integer", cat,
             "Returns the number of characters of a string or the number of elements of an array",
             [](const QString&, Args a) { return Value(lengthOf(a[0])); });
    list.add("function Copy(S: String; Index, Count: Integer): String", cat,
             "Returns Count characters of S starting at Index", [](const QString&, Args a) {
                 QString s = a[0].toString();
                 // An index below 1 is raised to 1 without shortening the count, so Copy('abcdef',
                 // 0, 3) gives 'abc'.
                 qint64 index = std::max<qint64>(a[1].toInt(), 1);
                 qint64 count = a[2].toInt();
                 if (index > s.size() || count <= 0)
                     return Value(QString());
                 // The count is cut to what is left: for Copy('hello', 4, 10) that is min(10, 5 -
                 // 4 + 1) = 2 characters, 'lo'. The test above ensures that at least one is left.
                 return Value(s.mid(index - 1, std::min<qint64>(count, s.size() - index + 1)));
             });
    list.add("function Pos(SubStr, S: String): Integer", cat,
             "Returns the position of the first SubStr in S, 0 if there is none", [](const QString&, Args a) {
                 QString sub = a[0].toString();
                 // indexOf counts from 0 and gives -1 for no match, so adding 1 yields both the
                 // script position and the 0 for none. An empty SubStr is handled first because Qt
                 // finds it at 0, which would become 1.
                 return Value(sub.isEmpty() ? qint64(0) : a[1].toString().indexOf(sub) + 1);
             });
    list.add("procedure Delete(var S: String; Index, Count: Integer)", cat,
             "Removes Count characters from S starting at Index", [](const QString&, Args a) {
                 QString s = a[0].toString();
                 qint64 index = a[1].toInt(), count = a[2].toInt();
                 // Unlike Copy, an index below 1 is not moved up: the text then stays as it is.
                 // Delete('hello', 2, 3) removes min(3, 4) = 3 characters from offset 1 and leaves
                 // 'ho'.
                 if (index >= 1 && index <= s.size() && count > 0)
                     s.remove(index - 1, std::min<qint64>(count, s.size() - index + 1));
                 a[0] = Value(std::move(s));
                 return Value();
             });
    list.add("procedure Insert(Source: String; var S: String; Index: Integer)", cat,
             "Inserts Source into S before the character at Index", [](const QString&, Args a) {
                 QString s = a[1].toString();
                 const QString source = a[0].toString();
                 // Checks the joined length before the insertion allocates it.
                 checkLength(qint64(s.size()) + source.size());
                 // An index outside the text moves to the nearest end: Insert('X', 'abc', 9) is
                 // clamped to 4 and gives 'abcX', while 0 puts the X in front.
                 qint64 index = std::clamp<qint64>(a[2].toInt(), 1, s.size() + 1);
                 s.insert(index - 1, source);
                 a[1] = Value(std::move(s));
                 return Value();
             });
    list.add("function Trim(S: String): String", cat, "Removes blanks and control characters at both ends of S",
             [](const QString&, Args a) { return Value(sys::trimBlanks(a[0].toString())); });
    list.add("function TrimLeft(S: String): String", cat, "Removes blanks and control characters at the start of S",
             [](const QString&, Args a) { return Value(sys::trimBlanksLeft(a[0].toString())); });
    list.add("function TrimRight(S: String): String", cat, "Removes blanks and control characters at the end of S",
             [](const QString&, Args a) { return Value(sys::trimBlanksRight(a[0].toString())); });
    list.add("function UpperCase(S: String): String", cat, "Converts the letters a to z of S to capitals",
             [](const QString&, Args a) { return Value(asciiCase(a[0].toString(), true)); });
    list.add("function LowerCase(S: String): String", cat, "Converts the letters A to Z of S to small letters",
             [](const QString&, Args a) { return Value(asciiCase(a[0].toString(), false)); });
    list.add("function AnsiUpperCase(S: String): String", cat, "Converts S to capitals by the rules of the language",
             [](const QString&, Args a) { return Value(letterCase(a[0].toString(), true)); });
    list.add("function AnsiLowerCase(S: String): String", cat,
             "Converts S to small letters by the rules of the language",
             [](const QString&, Args a) { return Value(letterCase(a[0].toString(), false)); });
    list.add("function CompareText(S1, S2: String): Integer", cat, "Compares two strings without regard to case",
             [](const QString&, Args a) {
                 // Both sides are folded with asciiCase, so 'ABC' equals 'abc' but 'Ä' and 'ä'
                 // differ. Folding to capitals also decides the order of signs between the cases:
                 // '_' (95) sorts after 'Z' (90). Callers should use only the sign of the result.
                 return Value(
                     static_cast<qint64>(asciiCase(a[0].toString(), true).compare(asciiCase(a[1].toString(), true))));
             });
    list.add(
        "function CompareStr(S1, S2: String): Integer", cat, "Compares two strings with regard to case",
        [](const QString&, Args a) { return Value(static_cast<qint64>(a[0].toString().compare(a[1].toString()))); });
    list.add("function StringOfChar(Ch: Char; Count: Integer): String", cat, "Returns a string of Count characters Ch",
             [](const QString&, Args a) {
                 QString ch = a[0].toString();
                 qint64 n = a[1].toInt();
                 checkLength(n);
                 // A count of 0 or less gives an empty string, as does an empty Ch. Of a longer Ch
                 // only the first character is repeated.
                 return Value(ch.isEmpty() || n <= 0 ? QString() : QString(n, ch.at(0)));
             });
    list.add("function QuotedStr(S: String): String", cat, "Returns S in single quotes, quotes inside doubled",
             [](const QString&, Args a) {
                 // The string it's becomes 'it''s' with the outer quotes.
                 return Value(QLatin1Char('\'') + a[0].toString().replace(QLatin1String("'"), QLatin1String("''")) +
                              QLatin1Char('\''));
             });
    list.add("procedure SetLength(var S: Variant; NewLength: Integer)", cat,
             "Sets the length of a string or of a dynamic array",
             [](const QString&, Args a) { return setLength(a[0], a[1].toInt()); });
    list.add("function Chr(i: Integer): Char", cat, "Returns the character with the code i",
             [](const QString&, Args a) {
                 qint64 code = a[0].toInt();
                 // The code has to fit one UTF-16 unit. Without this test the cast would silently
                 // drop the higher bits, so that 65601 would give 'A' (65).
                 if (code < 0 || code > 0xFFFF)
                     throw RuntimeError(QStringLiteral("Character code %1 out of range").arg(code));
                 return Value(QString(QChar(static_cast<char16_t>(code))));
             });
    list.add("function Ord(Ch: Variant): Integer", cat, "Returns the code of a character (or the value of an ordinal)",
             [](const QString&, Args a) {
                 if (a[0].isString()) {
                     const QString& s = a[0].stringRaw();
                     // An empty string is refused, and so is a character stored as a surrogate
                     // pair, since its size is 2. Values that are not strings go through toInt
                     // below.
                     if (s.size() != 1)
                         throw RuntimeError(QStringLiteral("Ord needs a single character"));
                     return Value(static_cast<qint64>(s.at(0).unicode()));
                 }
                 return Value(a[0].toInt());
             });
}

void registerConversions(FunctionList& list)
{
    const QString cat = QString::fromLatin1(kCategoryConversion);
    list.add("function IntToStr(i: Integer): String", cat, "Converts an integer to a string",
             [](const QString&, Args a) { return Value(QString::number(a[0].toInt())); });
    list.add("function StrToInt(s: String): Integer", cat, "Converts a string to an integer",
             [](const QString&, Args a) { return Value(strictInt(a[0].toString())); });
    list.add("function StrToIntDef(s: String; Default: Integer): Integer", cat,
             "Converts a string to an integer; Default when it is none", [](const QString&, Args a) {
                 bool ok = false;
                 qint64 v = sys::strToInt(a[0].toString(), &ok);
                 // The default is converted to an integer only when the text is not one.
                 return ok ? Value(v) : Value(a[1].toInt());
             });
    list.add("function FloatToStr(e: Extended): String", cat, "Converts a number to a string",
             [](const QString&, Args a) { return Value(sys::floatToStr(a[0].toDouble())); });
    list.add("function StrToFloat(s: String): Extended", cat, "Converts a string to a number",
             [](const QString&, Args a) { return Value(strictFloat(a[0].toString())); });
    list.add("function IntToHex(Value: Integer; Digits: Integer): String", cat,
             "Converts an integer to hexadecimal digits", [](const QString&, Args a) {
                 // The conversion to unsigned shows a negative number as its 64-bit pattern, so -1
                 // gives sixteen F. Digits is a minimum that never cuts: 255 with 4 digits gives
                 // 00FF, with 1 digit FF. The clamp limits the padding to a width of 32.
                 return Value(QString::number(static_cast<quint64>(a[0].toInt()) & 0xFFFFFFFFFFFFFFFFull, 16)
                                  .toUpper()
                                  .rightJustified(std::clamp<qint64>(a[1].toInt(), 0, 32), QLatin1Char('0')));
             });
    // Converting to a Boolean first makes a number come out as the Boolean's text instead of its
    // digits.
    list.add("function BoolToStr(B: Boolean): String", cat, "Converts a Boolean to 'True' or 'False'",
             [](const QString&, Args a) { return Value(Value(a[0].toBool()).toString()); });
    list.add("function VarToStr(v: Variant): String", cat, "Converts a value to a string; Null gives an empty string",
             [](const QString&, Args a) { return Value(a[0].toString()); });
    list.add("function VarIsNull(v: Variant): Boolean", cat, "True if the value is Null",
             [](const QString&, Args a) { return Value(a[0].isNull()); });
    list.add("function VarIsEmpty(v: Variant): Boolean", cat, "True if the value is empty (Unassigned)",
             [](const QString&, Args a) { return Value(a[0].isEmpty()); });
    // Uses the same parser as StrToInt, so a text that passes here also converts there.
    list.add("function ValidInt(cInt: String): Boolean", cat, "True if the string is an integer",
             [](const QString&, Args a) {
                 bool ok = false;
                 sys::strToInt(a[0].toString(), &ok);
                 return Value(ok);
             });
    list.add("function ValidFloat(cFlt: String): Boolean", cat, "True if the string is a number",
             [](const QString&, Args a) {
                 bool ok = false;
                 sys::strToFloat(a[0].toString(), &ok);
                 return Value(ok);
             });
    // Cuts toward zero, so -2.7 gives -2. The range check comes after the cut, on the value that
    // is converted.
    list.add("function Trunc(e: Extended): Integer", cat, "Cuts off the fraction of a number",
             [](const QString&, Args a) { return Value(checkedInt(std::trunc(a[0].toDouble()))); });
    // nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
    list.add("function Round(e: Extended): Integer", cat, "Rounds a number to the nearest integer (halves to even)",
             [](const QString&, Args a) { return Value(checkedInt(std::nearbyint(a[0].toDouble()))); });
}

void registerOther(FunctionList& list)
{
    const QString cat = QString::fromLatin1(kCategoryOther);
    list.add("procedure Inc(var i: Variant; incr: Integer = 1)", cat, "Increments a variable",
             [](const QString&, Args a) {
                 // A variable without a value counts as 0, so the first Inc by 1 leaves 1. Going
                 // through binaryOp applies the script's own rules for plus, so the variable is
                 // not forced to an integer.
                 a[0] = binaryOp(Tok::Plus, a[0].isEmpty() ? Value(qint64(0)) : a[0], a[1]);
                 return Value();
             });
    list.add("procedure Dec(var i: Variant; decr: Integer = 1)", cat, "Decrements a variable",
             [](const QString&, Args a) {
                 a[0] = binaryOp(Tok::Minus, a[0].isEmpty() ? Value(qint64(0)) : a[0], a[1]);
                 return Value();
             });
    // Both values arrive as finished arguments; the condition only picks one of them and does not
    // keep the other from being evaluated.
    list.add("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant", cat,
             "Returns TrueValue if Expr is true, else FalseValue",
             [](const QString&, Args a) { return a[0].toBool() ? a[1] : a[2]; });
    list.add(
        "function Assigned(Obj: Variant): Boolean", cat, "True if the object is not nil", [](const QString&, Args a) {
            // Only an object is tested for nil. Any other value counts as assigned unless it is
            // empty or Null, so the number 0 gives True.
            return Value(a[0].type() == Type::Object ? a[0].toObject() != nullptr : !a[0].isEmpty() && !a[0].isNull());
        });
    list.add("procedure ShowMessage(Msg: Variant)", cat, "Shows a message", [](const QString&, Args a) {
        sys::Message m;
        m.kind = sys::MessageKind::Information;
        m.text = a[0].toString();
        m.buttons = {sys::mrOk};
        sys::questions().message(m);
        return Value();
    });
    list.add("function Low(A: Variant): Integer", cat, "The first index of an array", [](const QString&, Args a) {
        // Whatever is not an array is treated as text, whose first position is 1.
        return Value(a[0].type() == Type::Array ? a[0].arrayRaw()->lowBound : qint64(1));
    });
    list.add("function High(A: Variant): Integer", cat, "The last index of an array", [](const QString&, Args a) {
        // With lower bound 2 and 4 items the result is 2 + 4 - 1 = 5. An empty array gives one
        // less than Low, so a loop from Low to High makes no round; an empty string gives 0
        // against 1 with the same effect.
        if (a[0].type() == Type::Array)
            return Value(a[0].arrayRaw()->lowBound + static_cast<qint64>(a[0].arrayRaw()->items.size()) - 1);
        return Value(static_cast<qint64>(a[0].toString().size()));
    });
}

}  // namespace

qint64 checkedInt(double d)
{
    // A qint64 ends near 9.223e18 and converting a double beyond it is undefined in C++, so the
    // bound lies a little below. NaN and infinity are refused too. The cast itself drops a
    // fraction, so callers that want another rounding apply it first.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw RuntimeError(QStringLiteral("Invalid floating point operation"));
    return static_cast<qint64>(d);
}

// Throws where StrToIntDef would return its default. The message quotes the text as it was passed
// in.
qint64 strictInt(const QString& s)
{
    bool ok = false;
    qint64 v = sys::strToInt(s, &ok);
    if (!ok)
        throw RuntimeError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

// The counterpart for numbers with a fraction: it shares its parser with ValidFloat and throws
// instead of reporting False.
double strictFloat(const QString& s)
{
    bool ok = false;
    double v = sys::strToFloat(s, &ok);
    if (!ok)
        throw RuntimeError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return v;
}

// Fills the list with all groups. The first three are local to this file and can be reached only
// through this call.
void registerStandardFunctions(FunctionList& list)
{
    registerStrings(list);
    registerConversions(list);
    registerOther(list);
    registerDateFunctions(list);
    registerMathFunctions(list);
    registerFormatFunctions(list);
}

}  // namespace ps
