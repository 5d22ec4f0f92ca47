/*
 * Turns raw input into the one variant type that a column's type calls for, and turns stored
 * values back into numbers, dates and text. A field keeps no value of its own: readers fetch the
 * current one from the dataset by the field's index, and SetValue passes its input through Convert
 * before handing it to the dataset. The As... readers can therefore rely on normalised variants
 * and parse text only when the column does not hold a number. ValueText gives the general text
 * form, and ValueDisplayText applies the display format or the blob placeholder before falling
 * back on it. Changes to visibility, label and format are reported to the dataset as events.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Values.h"
#include "platform/system/DateFormat.h"
#include "platform/system/DateTime.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/VariantTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace ds {

QString FieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::FixedChar:
        return QStringLiteral("FixedChar");
    case FieldType::SmallInt:
        return QStringLiteral("SmallInt");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::LargeInt:
        return QStringLiteral("LargeInt");
    case FieldType::Word:
        return QStringLiteral("Word");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::BCD:
        return QStringLiteral("BCD");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::FmtMemo:
        return QStringLiteral("FmtMemo");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    case FieldType::Unknown:
        break;
    }
    // Unknown and any number outside the enumeration end here. As the switch has no default label,
    // a compiler that checks switches can report an enumerator that lacks a case.
    return QStringLiteral("Unknown");
}

bool IsTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar;
}

bool IsIntegerType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Word ||
           type == FieldType::AutoInc || type == FieldType::LargeInt;
}

bool IsFloatType(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Currency || type == FieldType::BCD;
}

bool IsDateType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

bool IsBlobType(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::FmtMemo || type == FieldType::Blob;
}

// ---- FieldDefList ----------------------------------------------------------

FieldDef& FieldDefList::Add(const QString& name, FieldType type, int size, int decimals, bool required)
{
    m_defs.append(FieldDef{name, type, size, decimals, required});
    // The reference points into the vector, so it holds only until the list changes; a further Add
    // may move all definitions to new storage.
    return m_defs.last();
}

// Scans in field order and ignores case, so of two definitions that share a name the first one is
// found. The result is -1 when there is none.
int FieldDefList::IndexOf(const QString& name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef* FieldDefList::Find(const QString& name) const
{
    int index = IndexOf(name);
    // The pointer refers to the list's own element and must not be kept across an Add or Clear.
    return index < 0 ? nullptr : &m_defs[index];
}

QStringList FieldDefList::Names() const
{
    QStringList names;
    for (const FieldDef& def : m_defs)
        names << def.name;
    return names;
}

// ---- Field -------------------------------------------------------------------

Field::Field(ds::DataSet& dataSet, const FieldDef& def, int index) : m_dataSet(dataSet), m_def(def), m_index(index) {}

// Text columns count one more than their characters, so a size of 20 gives 21. Date and Time take
// 4 bytes, while DateTime takes the default 8 together with LargeInt, Float, Currency and the memo
// types.
int Field::DataSize() const
{
    switch (m_def.type) {
    case FieldType::String:
    case FieldType::FixedChar:
        return m_def.size + 1;
    case FieldType::SmallInt:
    case FieldType::Word:
    case FieldType::Boolean:
        return 2;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time:
        return 4;
    case FieldType::BCD:
        return 34;
    case FieldType::Blob:
        return m_def.size;
    default:
        return 8;
    }
}

void Field::SetVisible(bool visible)
{
    // Setting the same state again raises no layout event. SetDisplayLabel makes no such
    // comparison and raises one on each call.
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_dataSet.DataEvent(LayoutChangeEvent{});
}

void Field::SetDisplayLabel(const QString& label)
{
    m_displayLabel = label;
    m_dataSet.DataEvent(LayoutChangeEvent{});
}

void Field::SetDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    // The format alters only the texts shown and not the columns, hence a data change event
    // instead of a layout change.
    m_dataSet.DataEvent(DataSetChangeEvent{});
}

int Field::DisplayWidth() const
{
    // A width set by the caller wins over the type's default; zero and negative widths count as
    // not set.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_def.type) {
    case FieldType::String:
    case FieldType::FixedChar:
        // A text column defined with size 0 still gets a width of 1, so it cannot vanish from a
        // grid.
        return qMax(m_def.size, 1);
    case FieldType::Boolean:
        return 5;
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::DateTime:
        // A date's 10 characters, a time's 8 and one between them make 19.
        return 19;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return 12;
    default:
        return 10;
    }
}

bool Field::AlignRight() const
{
    return IsIntegerType(m_def.type) || IsFloatType(m_def.type);
}

QVariant Field::Value() const
{
    return m_dataSet.FieldValue(m_index);
}

bool Field::IsNull() const
{
    // Null is the invalid variant, so an empty text stored in a text column is not null.
    return !Value().isValid();
}

QString Field::AsString() const
{
    return ValueText(Value());
}

int Field::AsInteger() const
{
    // The 64-bit result is narrowed to int, so only values within the int range come through
    // unchanged; read larger ones with AsLargeInt.
    return int(AsLargeInt());
}

qint64 Field::AsLargeInt() const
{
    QVariant value = Value();
    if (!value.isValid())
        return 0;
    // Float and date columns hold doubles and are rounded to the nearest whole number, halves away
    // from zero: 2.5 gives 3 and -2.5 gives -3. Other numbers are read as 64-bit integers without
    // passing through double.
    if (IsNumberVariant(value))
        return IsFloatType(m_def.type) || IsDateType(m_def.type) ? qint64(std::llround(value.toDouble()))
                                                                 : value.toLongLong();
    bool ok = false;
    qint64 result = sys::strToInt(value.toString().trimmed(), &ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(value.toString()));
    return result;
}

double Field::AsFloat() const
{
    QVariant value = Value();
    // Null reads as 0.0, just as a stored zero does; a caller that must tell them apart asks
    // IsNull.
    if (!value.isValid())
        return 0.0;
    if (IsNumberVariant(value))
        return value.toDouble();
    bool ok = false;
    double result = sys::strToFloat(value.toString(), &ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(value.toString()));
    return result;
}

bool Field::AsBoolean() const
{
    QVariant value = Value();
    if (!value.isValid())
        return false;
    if (m_def.type == FieldType::Boolean || IsNumberVariant(value))
        return value.toBool();
    return Convert(QVariant(value.toString())).toBool();
}

double Field::AsDateTime() const
{
    QVariant value = Value();
    if (!value.isValid())
        return 0.0;
    // Date columns already hold a TDateTime as a double, and a number in another column is taken
    // as one. What remains is parsed as text and throws when it is no date.
    if (IsDateType(m_def.type) || IsNumberVariant(value))
        return value.toDouble();
    TDateTime result = 0;
    if (!sys::tryStrToDateTime(value.toString().trimmed(), result))
        throw Error(QStringLiteral("'%1' ist kein gültiges Datum").arg(value.toString()));
    return result;
}

QByteArray Field::AsBytes() const
{
    QVariant value = Value();
    // A byte array is returned unchanged. Anything else takes QVariant's own text form and not
    // ValueText, so a date column yields the digits of its number and a null an empty array.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

QString Field::Text() const
{
    return AsString();
}

QString Field::DisplayText() const
{
    return ValueDisplayText(Value());
}

QVariant Field::OldValue() const
{
    return m_dataSet.FieldOldValue(m_index);
}

void Field::SetValue(const QVariant& value)
{
    // Convert runs before the dataset is called, so a value that does not fit the type throws
    // while the record is still unchanged.
    m_dataSet.SetFieldValue(*this, Convert(value));
}

// Convert on its own would turn an empty text into null for number, boolean and date columns, but
// into an empty byte array for a blob. The test here makes the blob null as well, while text and
// memo columns keep the empty text as a value.
void Field::SetAsString(const QString& text)
{
    // An empty text clears every field but a text or memo field.
    if (text.isEmpty() && !IsTextType(m_def.type) && m_def.type != FieldType::Memo && m_def.type != FieldType::FmtMemo)
        SetValue(QVariant());
    else
        SetValue(QVariant(text));
}

void Field::FocusControl()
{
    m_dataSet.DataEvent(FocusControlEvent{this});
}

namespace {

// Blank text becomes null and not an error. Text that is no number throws, with the field's name
// in the message.
QVariant ToInteger(const QVariant& value, FieldType type, const QString& fieldName)
{
    qint64 number = 0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        number = sys::strToInt(text, &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' ist kein gültiger Integerwert für das Feld '%2'").arg(text, fieldName));
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // Halves round away from zero, so 2.5 is stored as 3 and not cut to 2.
        number = std::llround(value.toDouble());
    } else {
        bool ok = false;
        number = value.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' ist kein gültiger Integerwert für das Feld '%2'")
                            .arg(value.toString(), fieldName));
    }
    // The variant type follows the column and not the input: LargeInt keeps 64 bits, while the
    // other integer types, SmallInt and Word included, are held as int.
    if (type == FieldType::LargeInt)
        return QVariant(number);
    return QVariant(int(number));
}

QVariant ToBoolean(const QVariant& value, const QString& fieldName)
{
    // Only a QString is matched against the word lists; other types follow QVariant's rule, by
    // which a number other than zero is true.
    if (value.typeId() != QMetaType::QString)
        return QVariant(value.toBool());
    // Trimming and lower-casing come first because the lists hold lower-case words only; " Ja " is
    // thus found as "ja" and gives true.
    QString text = value.toString().trimmed().toLower();
    static const QStringList yes = {"true", "t", "1", "j", "ja", "y", "yes"};
    static const QStringList no = {"false", "f", "0", "n", "nein", "no"};
    if (yes.contains(text))
        return QVariant(true);
    if (no.contains(text))
        return QVariant(false);
    if (text.isEmpty())
        return QVariant();
    throw Error(
        QStringLiteral("'%1' ist kein gültiger boolescher Wert für das Feld '%2'").arg(value.toString(), fieldName));
}

QVariant ToFloat(const QVariant& value, const FieldDef& def)
{
    double number = 0.0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        bool ok = false;
        number = sys::strToFloat(text, &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' ist kein gültiger Gleitkommawert für das Feld '%2'").arg(text, def.name));
    } else {
        bool ok = false;
        number = value.toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' ist kein gültiger Gleitkommawert für das Feld '%2'")
                            .arg(value.toString(), def.name));
    }
    // BCD values are rounded to their decimals when stored: 12.346 with 2 decimals is scaled to
    // 1234.6, rounded to 1235 and stored as 12.35. With 0 decimals the number is left as it is.
    if (def.type == FieldType::BCD && def.decimals > 0) {
        double scale = std::pow(10.0, def.decimals);
        number = std::round(number * scale) / scale;
    }
    return QVariant(number);
}

QVariant ToDate(const QVariant& value, FieldType type, const QString& fieldName)
{
    double number = 0.0;
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        number = sys::dateTimeOfVariant(value);
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        // A Time column accepts a time only. Date and DateTime columns try the full form first and
        // then a time alone, so an entry without a date is not rejected at once.
        bool ok = type == FieldType::Time ? sys::tryStrToTime(text, number) : sys::tryStrToDateTime(text, number);
        if (!ok && type != FieldType::Time)
            ok = sys::tryStrToTime(text, number);
        if (!ok)
            throw Error(QStringLiteral("'%1' ist kein gültiges Datum und keine gültige Zeit für das Feld '%2'")
                            .arg(text, fieldName));
        break;
    }
    default: {
        bool ok = false;
        // A plain number is taken to be a TDateTime already; only a value that QVariant cannot
        // turn into a double throws.
        number = value.toDouble(&ok);
        if (!ok)
            throw Error(
                QStringLiteral("'%1' ist kein gültiges Datum für das Feld '%2'").arg(value.toString(), fieldName));
    }
    }
    // The part the column does not hold is cut off here, whichever branch supplied the number, so
    // that equal dates compare equal even if their inputs carried different times. DateTime keeps
    // both parts.
    if (type == FieldType::Date)
        number = sys::datePart(number);
    else if (type == FieldType::Time)
        number = sys::timePart(number);
    return QVariant(number);
}

}  // namespace

// Null stays null for each type. Otherwise the result has the variant type that the readers,
// ValueText and the key search expect of this column, so new field types need a case here as well
// as in ValueText.
QVariant Field::Convert(const QVariant& value) const
{
    if (!value.isValid())
        return QVariant();
    switch (m_def.type) {
    case FieldType::String:
    case FieldType::FixedChar: {
        // A double goes through floatToStr so that its text follows the process's number format;
        // QVariant's own conversion would ignore it.
        QString text = IsNumberVariant(value) && value.typeId() == QMetaType::Double ? sys::floatToStr(value.toDouble())
                                                                                     : value.toString();
        // Text that is too long is shortened without an error: with size 5, "Leipzig" is stored as
        // "Leipz". Size 0 means no limit, and memo columns are not cut at all.
        if (m_def.size > 0 && text.size() > m_def.size)
            text.truncate(m_def.size);
        return QVariant(text);
    }
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return QVariant(value.toString());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
        return ToInteger(value, m_def.type, m_def.name);
    case FieldType::Boolean:
        return ToBoolean(value, m_def.name);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return ToFloat(value, m_def);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return ToDate(value, m_def.type, m_def.name);
    case FieldType::Blob:
        return QVariant(value.toByteArray());
    case FieldType::Unknown:
        break;
    }
    return value;
}

QString Field::ValueText(const QVariant& value) const
{
    if (!value.isValid())
        return QString();
    switch (m_def.type) {
    case FieldType::Boolean:
        // These fixed words are among those ToBoolean accepts, so the text can be written back
        // with SetAsString.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return sys::floatToStr(value.toDouble());
    case FieldType::Date:
        return sys::dateToStr(value.toDouble());
    case FieldType::Time:
        return sys::timeToStr(value.toDouble());
    case FieldType::DateTime:
        return sys::dateTimeToStr(value.toDouble());
    case FieldType::Blob:
        // Latin-1 maps each byte to one character, so arbitrary binary data gives a text as long
        // as the data.
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

QString Field::ValueDisplayText(const QVariant& value) const
{
    if (!value.isValid())
        return QString();
    // A format set on a text, boolean, memo or blob column has no effect; such values go on to the
    // general form below. Integers are formatted as doubles, which hold whole numbers exactly up
    // to 2^53.
    if (!m_displayFormat.isEmpty()) {
        if (IsFloatType(m_def.type) || IsIntegerType(m_def.type))
            return sys::formatFloat(m_displayFormat, value.toDouble());
        if (IsDateType(m_def.type))
            return sys::formatDateTime(m_displayFormat, value.toDouble());
    }
    // The null test above has already returned, so the placeholder marks a stored blob, even an
    // empty one, while a null blob shows nothing.
    if (m_def.type == FieldType::Blob)
        return QStringLiteral("(BLOB)");
    return ValueText(value);
}

}  // namespace ds
