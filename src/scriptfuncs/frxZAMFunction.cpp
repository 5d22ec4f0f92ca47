// TFunctions: the registration of the 32 "ZAM" functions and their one call handler.

#include "scriptfuncs/frxZAMFunction.h"

#include "platform/script/Errors.h"
#include "platform/script/FunctionList.h"
#include "platform/script/StdFunctions.h"
#include "platform/system/Blanks.h"
#include "platform/system/DateFormat.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/TextFormat.h"

#include <QHash>
#include <cmath>
#include <memory>
#include <stdexcept>

// Name=Value lines that the script function System searches. While this is null, System returns an
// empty text; once set, the list must outlive the calls that read it.
QStringList* SystemVars = nullptr;

namespace {

using ps::Args;
using ps::Value;

const QString kCategory = QStringLiteral("ZAM");
// DispatchCall puts this before the message of an error that leaves a handler.
const QString kErrorPrefix = QStringLiteral("ZAM-Funktion Fehler:");
constexpr qint64 kMaxTextLength = 100000000;

// To be called before the text is built, so that an oversized request fails without the
// allocation. The exception reaches the script as a FunctionError.
void checkLength(qint64 length)
{
    if (length > kMaxTextLength)
        throw std::length_error("String too long");
}

// One script function as the function list gets it. Its name in capitals must also be a key in
// handlers(), or DispatchCall answers the call with an empty Value. The texts are UTF-8.
struct Registration {
    const char* prototype;
    const char* description;
};

// In the order the designer lists them.
const Registration kFunctions[] = {
    {"function Str (Value : Variant): String", "Umwandlung in String"},
    {"function Runden (Value, NK : Variant): double", "Rundung auf n Nachkommastellen"},
    {"function FillChar(Anzahl : Variant, Code : Variant) : string",
     "FillChar füllt einen Block aufeinanderfolgender Bytes mit einem bestimmten Code."},
    {"function InsertText (Teilstring, String, Position : variant) : string",
     "InsertText fügt an einer bestimmten Position einen Teilstring in einen String ein."},
    {"function DeleteText(String, Position, Anzahl : variant) : string",
     "DeleteText entfernt einen Teilstring aus einem String. Beginnend mit <Position> werden <Anzahl> Zeichen "
     "gelöscht."},
    {"function StrReplace(String, AltString, NeuString : variant) : string",
     "StrReplace ersetzt den ersten <AltString> durch <NeuString> im <String>."},
    {"function StrReplaceAll(String, AltString, NeuString : variant) : string",
     "StrReplaceAll ersetzt alle <AltString> durch <NeuString> im <String>."},
    {"function RPos(Teilstring, String : variant) : integer",
     "Liefert die Position von letzten gefundenen <Teilstring> im <String>."},
    {"function TrimLeft(String : string) : string",
     "TrimLeft entfernt alle am Anfang eines Strings vorhandenen Leer- und Steuerzeichen."},
    {"function TrimRight(String : string) : string",
     "TrimRight entfernt alle am Ende eines Strings vorhandenen Leer- und Steuerzeichen."},
    {"function MaskText(Mask, String : variant) : string", "Wendet <Mask> auf den übergebenen <String> an."},
    {"function StrToIntDef(String, DefaultWert : variant) : integer",
     "Konvertiert <String> in eine Ganzzahl. Beim Fehlschlag wird <DefaultWert> zurückgegeben."},
    {"function StrToFloatDef(String, DefaultWert : variant) : float",
     "Konvertiert <String> in eine Fließkommazahl. Beim Fehlschlag wird <DefaultWert> zurückgegeben."},
    {"function IncDay(Datum, Anzahl : variant) : Date", "Erhöht das <Datum> um <Anzahl> der Tage."},
    {"function IncMonth(Datum, Anzahl : variant) : Date", "Erhöht das <Datum> um <Anzahl> der Monate."},
    {"function IncYear(Datum, Anzahl : variant) : Date", "Erhöht das <Datum> um <Anzahl> der Jahre."},
    {"function ReplaceTime(Datum, NewTime : TDateTime) : TDateTime",
     "Ersetzt den Uhrzeitanteil im <Datum> durch <NewTime>."},
    {"function ReplaceDate(Datum, NewDate : TDateTime) : TDateTime",
     "Ersetzt den Datumsanteil im <Datum> durch <NewDate>."},
    {"function StrToDateTimeDef(String, DefaultDatum : variant) : Date",
     "Konvertiert <String> in ein Datumswert. Beim Fehlschlag wird <DefaultDatum> zurückgegeben."},
    {"function ShortDayNames(Zahl : integer) : string",
     "Liefert kurzen Tagesnamen zurück. <Zahl>en zwischen 1..7 sind möglich. (So, Mo, Di, Mi, Do, Fr, Sa)."},
    {"function LongDayNames(Zahl : integer) : string",
     "Liefert langen Tagesnamen zurück. <Zahl>en zwischen 1..7 sind möglich. (Sonntag, ... Samstag)"},
    {"function ShortMonthNames(Zahl : integer) : string",
     "Liefert langen Tagesnamen zurück. <Zahl>en zwischen 1..12 sind möglich. (Jan, Feb, ... Dez)"},
    {"function LongMonthNames(Zahl : integer) : string",
     "Liefert langen Tagesnamen zurück. <Zahl>en zwischen 1..12 sind möglich. (Januar, Februar, ... Dezember)"},
    {"function System(VarName : variant) : string", "Liefert einen Wert einer ZAM-Systemvariable zurück."},
    {"function BoolToInt(b : boolean) : integer", "Wandelt Wert in ineger."},
    {"function Space(S, N : variant) : string",
     "Space(<S>,<n>)/Die Funktion Space fügt n Leerzeichen zwischen jedem Zeichen im String <S> ein."},
    {"function BgVal(Wert : variant) : string", "Formatierung Wert mit tausenderpunkten ohne Nachkommastellen"},
    {"function StVal(Wert : variant) : string", "Formatierung Wert mit tausenderpunkten mit Nachkommastellen"},
    {"function StSum(Wert : variant) : string",
     "Formatierung Wert mit tausenderpunkten mit Nachkommastellen nach Leerzeichen"},
    {"function ValToInt(Str : string) : integer", "Konvertiert eine Zeichenkette in einen Ganzzahlwert."},
    {"function ValToDouble(Str : string) : double", "Konvertiert eine Zeichenkette in eine Fließkommawert."},
    {"function ValToDateTime(Str : string) : TDateTime",
     "Konvertiert eine Zeichenkette in einen Datums- und Zeitwert."},
};

QString text(const Value& v)
{
    return v.toString();
}
QString textOrEmpty(const Value& v)
{
    // Lets MaskText treat a null mask or text as empty without asking toString() for it.
    return v.isNull() ? QString() : v.toString();
}

// Whole days of `days` with the time of day of `time`, the time counted away
// from zero as for dates before 1899.
double withTimeOf(double days, double time)
{
    // Days 45000.75 with time 0.25 give 45000.25, and days -2 give -2.25. trunc and fabs take the
    // time of day correctly from a negative value as well: -3.25 yields 0.25.
    const double d = std::trunc(days);
    const double t = std::fabs(time - std::trunc(time));
    return d >= 0 ? d + t : d - t;
}

double runden(const Value& value, const Value& decimals)
{
    try {
        const double x = value.toDouble();
        const qint64 n = decimals.toInt();
        if (n >= 19)
            return 0;  // 10^n no longer fits the 64-bit power the factor is taken from
        qint64 power = 1;
        for (qint64 i = 0; i < n; ++i)
            power *= 10;
        const qint32 factor = n > 0 ? static_cast<qint32>(static_cast<quint32>(power)) : 1;
        // Rounds half away from zero with a small surplus. 1.005 at two decimals gives
        // 100.49999999999999 in binary; plus 0.501 and cut that is 101, so the result is 1.01
        // where a plain 0.5 would give 1.00.
        double t = x * factor;
        t = t >= 0 ? t + 0.501 : t - 0.501;
        // Infinite, undefined and very large products give 0 before the division.
        if (!std::isfinite(t) || std::fabs(t) >= 9.2e18 || factor == 0)
            return 0;
        return std::trunc(t) / factor;
    } catch (const std::exception&) {
        // Ends a std::exception from the two conversions as the result 0, so the script sees no
        // error.
        return 0;
    }
}

QString fillChar(const Value& count, const Value& code)
{
    const QString c = text(code);
    // Must precede c.at(0), which needs a character. The first character of the code's text is the
    // one repeated: "*-" with count 3 gives "***".
    if (c.isEmpty())
        throw std::invalid_argument("FillChar: Code ist leer");
    const qint64 n = count.toInt();
    // The limit is checked on the 64-bit count before the text is created; zero and negative
    // counts pass and give an empty text.
    checkLength(n);
    return n > 0 ? QString(n, c.at(0)) : QString();
}

QString insertText(const Value& part, const Value& target, const Value& position)
{
    QString s = text(target);
    // Positions start at 1 and are clamped: X into "abc" at 2 gives "aXbc", at 0 "Xabc" and at 99
    // "abcX". Unreadable positions read as 0 and insert at the front.
    const int p = std::clamp(TextToInt(text(position)), 1, static_cast<int>(s.size()) + 1);
    return s.insert(p - 1, text(part));
}

QString deleteText(const Value& target, const Value& position, const Value& count)
{
    QString s = text(target);
    const int start = TextToInt(text(position));
    const int n = TextToInt(text(count));
    // Unlike insertText, a position outside the text changes nothing. The count is cut to what is
    // left: "abcdef" from 5 with count 10 removes min(10, 2) characters and gives "abcd".
    if (start >= 1 && start <= s.size() && n > 0)
        s.remove(start - 1, std::min<qsizetype>(n, s.size() - start + 1));
    return s;
}

QString replaceText(const Value& target, const Value& from, const Value& to, bool all)
{
    QString s = text(target);
    const QString old = text(from);
    // Without this test QString::replace would insert the new text around every character.
    if (old.isEmpty())
        return s;
    if (all)
        return s.replace(old, text(to));
    const qsizetype at = s.indexOf(old);
    return at < 0 ? s : s.replace(at, old.size(), text(to));
}

qint64 rpos(const Value& part, const Value& target)
{
    const QString sub = text(part), s = text(target);
    if (sub.isEmpty())
        return 0;
    // 0 means not found, since positions start at 1. The search goes from the left and continues
    // behind each match: "bc" in "abcabc" is met at 2 and 5, so the result is 5.
    qint64 last = 0;
    for (qsizetype at = s.indexOf(sub); at >= 0; at = s.indexOf(sub, at + sub.size()))
        last = at + 1;
    return last;
}

double incYear(const Value& date, const Value& years)
{
    const TDateTime d = TextToDate(text(date));
    int y = 0, m = 0, day = 0;
    sys::decodeDate(d, y, m, day);
    // encodeDate yields the day without a time, so the time of day of the original date is put
    // back on.
    return withTimeOf(sys::encodeDate(y + TextToInt(text(years)), m, day), d);
}

Value strToDateTimeDef(const Value& s, const Value& fallback)
{
    TDateTime d = 0;
    // The text must satisfy the strict reader, while the default goes through the lenient
    // TextToDate, which gives 0 for an unreadable one and raises no error.
    if (sys::tryStrToDateTime(text(s), d))
        return Value::date(d);
    return Value::date(TextToDate(text(fallback)));
}

QString name(const QStringList& names, const Value& number)
{
    // Number 1 is the first name. Numbers outside the list, and unreadable ones read as 0, give an
    // empty text.
    const int i = TextToInt(text(number));
    return i >= 1 && i <= names.size() ? names.at(i - 1) : QString();
}

QString systemVariable(const Value& varName)
{
    if (!SystemVars)
        return QString();
    const QString wanted = text(varName);
    for (const QString& line : *SystemVars) {
        // Splits at the first equals sign, so a value may contain more of them: "Path=a=b" gives
        // "a=b". Lines without one are passed over, and the first matching name wins.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(wanted, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

QString space(const Value& s, const Value& count)
{
    if (s.isNull())
        return QString();
    // A count of 0, which is also what unreadable text gives, means one blank. A negative count
    // ends as an empty gap and leaves the text unchanged.
    int n = TextToInt(text(count));
    if (n == 0)
        n = 1;
    const QString source = text(s);
    // Each character brings its gap along, the last one too: "ab" with 2 takes (2 + 1) * 2 = 6
    // characters. The 64-bit product cannot overflow before the check.
    checkLength((static_cast<qint64>(std::max(n, 0)) + 1) * source.size());
    const QString gap(std::max(n, 0), QLatin1Char(' '));
    QString result;
    for (QChar c : source)
        result += c + gap;
    return result;
}

// "%1.2n" with the first comma turned into a gap of three blanks.
QString amountWithGap(double x)
{
    // The separators come from the settings. With a decimal comma, 1234.5 is first "1.234,50" and
    // then "1.234   50"; a text without a comma stays as it is.
    QString s = sys::formatText(QStringLiteral("%1.2n"), {x});
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    return comma < 0 ? s : s.replace(comma, 1, QStringLiteral("   "));
}

using Handler = Value (*)(Args);

// Maps the function name in capitals to its handler. The handlers index their arguments without
// checking how many there are, so each must agree with its prototype in kFunctions. The table is
// built on the first call; the lambdas must not capture anything, or they would not convert to the
// plain function pointer.
const QHash<QString, Handler>& handlers()
{
    static const QHash<QString, Handler> table = {
        {"STR", [](Args a) { return Value(text(a[0])); }},
        {"RUNDEN", [](Args a) { return Value(runden(a[0], a[1])); }},
        {"FILLCHAR", [](Args a) { return Value(fillChar(a[0], a[1])); }},
        {"INSERTTEXT", [](Args a) { return Value(insertText(a[0], a[1], a[2])); }},
        {"DELETETEXT", [](Args a) { return Value(deleteText(a[0], a[1], a[2])); }},
        {"STRREPLACE", [](Args a) { return Value(replaceText(a[0], a[1], a[2], false)); }},
        {"STRREPLACEALL", [](Args a) { return Value(replaceText(a[0], a[1], a[2], true)); }},
        {"RPOS", [](Args a) { return Value(rpos(a[0], a[1])); }},
        {"TRIMLEFT", [](Args a) { return Value(sys::trimBlanksLeft(text(a[0]))); }},
        {"TRIMRIGHT", [](Args a) { return Value(sys::trimBlanksRight(text(a[0]))); }},
        {"MASKTEXT", [](Args a) { return Value(FormatMask(textOrEmpty(a[0]), textOrEmpty(a[1]))); }},
        {"STRTOINTDEF",
         [](Args a) {
             // TextToInt does not report a failure, so the result 0 selects the default, for the
             // text "0" as well.
             const int v = TextToInt(text(a[0]));
             return Value(v != 0 ? v : TextToInt(text(a[1])));
         }},
        {"STRTOFLOATDEF",
         [](Args a) {
             // Here the value must exceed 0.000001 to be returned; otherwise the default is read.
             const double v = TextToFloat(text(a[0]));
             return Value(v > 0.000001 ? v : TextToFloat(text(a[1])));
         }},
        {"INCDAY", [](Args a) { return Value(TextToDate(text(a[0])) + TextToInt(text(a[1]))); }},
        {"INCMONTH", [](Args a) { return Value::date(ps::incMonth(TextToDate(text(a[0])), TextToInt(text(a[1])))); }},
        {"INCYEAR", [](Args a) { return Value::date(incYear(a[0], a[1])); }},
        {"REPLACETIME", [](Args a) { return Value::date(withTimeOf(a[0].toDateTime(), a[1].toDateTime())); }},
        {"REPLACEDATE", [](Args a) { return Value::date(withTimeOf(a[1].toDateTime(), a[0].toDateTime())); }},
        {"STRTODATETIMEDEF", [](Args a) { return strToDateTimeDef(a[0], a[1]); }},
        {"SHORTDAYNAMES", [](Args a) { return Value(name(sys::formatSettings().shortDayNames, a[0])); }},
        {"LONGDAYNAMES", [](Args a) { return Value(name(sys::formatSettings().longDayNames, a[0])); }},
        {"SHORTMONTHNAMES", [](Args a) { return Value(name(sys::formatSettings().shortMonthNames, a[0])); }},
        {"LONGMONTHNAMES", [](Args a) { return Value(name(sys::formatSettings().longMonthNames, a[0])); }},
        {"SYSTEM", [](Args a) { return Value(systemVariable(a[0])); }},
        {"BOOLTOINT", [](Args a) { return Value(a[0].toBool() ? 1 : 0); }},
        {"SPACE", [](Args a) { return Value(space(a[0], a[1])); }},
        {"BGVAL",
         [](Args a) {
             const double x = a[0].toDouble();
             return Value(x <= 0.0000001 ? QString() : sys::formatText(QStringLiteral("%1.0n"), {x}));
         }},
        {"STVAL",
         [](Args a) {
             // Zero, negative and tiny values print as nothing here, whereas STSUM formats
             // whatever number it gets.
             const double x = a[0].toDouble();
             return Value(x <= 0.000001 ? QString() : amountWithGap(x));
         }},
        {"STSUM", [](Args a) { return Value(amountWithGap(a[0].toDouble())); }},
        {"VALTOINT", [](Args a) { return Value(TextToInt(text(a[0]))); }},
        {"VALTODOUBLE", [](Args a) { return Value(TextToFloat(text(a[0]))); }},
        {"VALTODATETIME", [](Args a) { return Value::date(TextToDate(text(a[0]))); }},
    };
    return table;
}

// Holds the registration: while it is set, the functions are in the global list.
std::unique_ptr<TFunctions> g_instance;

}  // namespace

TFunctions::TFunctions()
{
    ps::FunctionList& list = ps::FunctionList::global();
    // The owner set here ties the following entries to this object, so that the destructor can
    // remove them by the same pointer. New functions must be added before the owner is cleared,
    // which keeps later entries of others from being tied to this object.
    list.setOwner(this);
    for (const Registration& r : kFunctions)
        list.add(QString::fromUtf8(r.prototype), kCategory, QString::fromUtf8(r.description),
                 &TFunctions::DispatchCall);
    list.setOwner(nullptr);
}

TFunctions::~TFunctions()
{
    // If DoneZAMFunctions was not called, g_instance is destroyed among the other statics at
    // program end, when the list may already be gone.
    if (ps::FunctionList::globalExists())
        ps::FunctionList::global().removeOwned(this);
}

Value TFunctions::DispatchCall(const QString& name, Args args)
{
    // The interpreter passes the name in capitals already; only other callers pay for the conversion.
    const QHash<QString, Handler>& table = handlers();
    auto it = table.constFind(name);
    if (it == table.constEnd())
        it = table.constFind(name.toUpper());
    // A name without a handler gives an empty Value and no error.
    if (it == table.constEnd())
        return Value();
    const Handler handler = it.value();
    // Callers get one error type with the prefix, whatever the handler threw. The two script error
    // types stand before std::exception so that their message() is used and not what().
    try {
        return handler(args);
    } catch (const ps::Error& e) {
        throw ps::FunctionError(kErrorPrefix + e.message());
    } catch (const ps::FunctionError& e) {
        throw ps::FunctionError(kErrorPrefix + e.message());
    } catch (const std::exception& e) {
        throw ps::FunctionError(kErrorPrefix + QString::fromUtf8(e.what()));
    }
}

void InitZAMFunctions()
{
    // Repeated calls register once. After DoneZAMFunctions a new call registers again.
    if (!g_instance)
        g_instance = std::make_unique<TFunctions>();
}

void DoneZAMFunctions()
{
    // Runs the destructor, which takes the functions out of the list; without an instance nothing
    // happens.
    g_instance.reset();
}
