/*
 * Writes a memory table as one text and fills a table from such a text. TableToText builds the
 * header with TypeCode and the rows with ItemText; TextToTable splits the header, lets
 * AddFieldDefs create the structure and hands the row items to StoreItem. Values carry no names:
 * an item belongs to the header field at the same position, so both lists must keep the same order
 * and length. A new type code has to be added to TypeCode, AddFieldDefs and StoreItem together.
 */
#include "data/sTableText.h"

#include "data/sBasis.h"
#include "platform/dataset/MemTable.h"
#include "platform/system/DateFormat.h"

#include <QStringDecoder>
#include <QStringEncoder>

using ds::Field;
using ds::FieldType;

namespace {

// The header code of a field; empty for types the text form does not carry.
QString TypeCode(const Field& field)
{
    switch (field.DataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
        return QStringLiteral("C%1").arg(field.DataSize());
    case FieldType::SmallInt:
    case FieldType::Word:
        return QStringLiteral("S");
    case FieldType::Integer:
        return QStringLiteral("I");
    case FieldType::Boolean:
        return QStringLiteral("B");
    case FieldType::Float:
    case FieldType::Currency:
        return QStringLiteral("F");
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return QStringLiteral("D");
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return QStringLiteral("M");
    default:
        return QString();
    }
}

QString ItemText(const Field& field)
{
    // Booleans bypass the display text because StoreItem takes only "1" as true.
    if (field.DataType() == FieldType::Boolean)
        return field.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    return field.DisplayText();
}

const QString kLineEnd = QString(kTableLineEnd) + QStringLiteral("\r\n");

// Stores one item's text in its field by the field's type.
void StoreItem(Field& field, const QString& text)
{
    switch (field.DataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        field.SetValue(text);
        break;
    case FieldType::SmallInt:
    case FieldType::Word:
    case FieldType::Integer:
        field.SetValue(LeadingInt(text));
        break;
    case FieldType::Boolean:
        field.SetValue(text == QLatin1String("1"));
        break;
    case FieldType::Float:
    case FieldType::Currency:
        field.SetValue(ParseNumber(text));
        break;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        // An empty item clears the field, so a missing date does not turn into a date value.
        if (text.isEmpty()) {
            field.Clear();
            break;
        }
        double value = ParseDate(text);
        // A time field is written as a bare time, which holds no date to read.
        if (value == 0 && field.DataType() == FieldType::Time)
            sys::tryStrToTime(text, value);
        field.SetValue(value);
        break;
    }
    default:
        break;
    }
}

// Header items: the text up to the first "ÿ", each item ending at a "¦".
QStringList HeaderItems(const QString& text, int headerEnd)
{
    QStringList items;
    int start = 0;
    for (int i = 0; i < headerEnd; ++i) {
        if (text[i] == kTableItemEnd) {
            items << text.mid(start, i - start);
            start = i + 1;
        }
    }
    return items;
}

}  // namespace

QString TableToText(ds::MemTable& table)
{
    ds::ControlsDisabled disabled(table);
    QString text;
    // Header and rows both run over this list, which keeps their positions equal when a field is
    // left out.
    QList<Field*> written;
    for (int i = 0; i < table.FieldCount(); ++i) {
        Field* field = table.Fields(i);
        QString code = TypeCode(*field);
        if (code.isEmpty())
            continue;
        written << field;
        text += field->FieldName() + QLatin1Char('=') + code + kTableItemEnd;
    }
    text += kLineEnd;
    // A closed table yields its header line alone.
    if (!table.Active())
        return text;

    // The loop moves the cursor, so the current row is remembered here and restored afterwards if
    // its bookmark is still valid.
    ds::Bookmark current = table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next()) {
        for (const Field* field : written)
            text += ItemText(*field) + kTableItemEnd;
        text += kLineEnd;
    }
    if (table.BookmarkValid(current))
        table.GotoBookmark(current);
    return text;
}

void AddFieldDefs(ds::MemTable& table, const QStringList& headerItems)
{
    for (const QString& item : headerItems) {
        int equals = item.indexOf(QLatin1Char('='));
        QString name = equals < 0 ? item : item.left(equals);
        QString code = equals < 0 ? QString() : item.mid(equals + 1);
        // Definitions are checked as well as fields, so a name repeated in the header is added
        // only once.
        if (name.isEmpty() || code.isEmpty() || table.FindField(name) || table.FieldDefs().Find(name))
            continue;
        switch (code[0].unicode()) {
        case 'C':
            // "C21" gives the size 21; a negative number counts as 0.
            table.FieldDefs().Add(name, FieldType::String, qMax(0, LeadingInt(code.mid(1, 3))));
            break;
        case 'S':
            table.FieldDefs().Add(name, FieldType::SmallInt);
            break;
        case 'I':
            table.FieldDefs().Add(name, FieldType::Integer);
            break;
        case 'F':
            table.FieldDefs().Add(name, FieldType::Float);
            break;
        case 'M':
            table.FieldDefs().Add(name, FieldType::Memo);
            break;
        case 'B':
            table.FieldDefs().Add(name, FieldType::Boolean);
            break;
        case 'D':
            table.FieldDefs().Add(name, FieldType::DateTime);
            break;
        default:
            break;
        }
    }
}

void TextToTable(ds::MemTable& table, const QString& text, bool addMissingFields)
{
    ds::ControlsDisabled disabled(table);
    int headerEnd = text.indexOf(kTableLineEnd);
    // Without a "ÿ" the whole text is header, and the row loop below has nothing to read.
    if (headerEnd < 0)
        headerEnd = text.size();
    const QStringList header = HeaderItems(text, headerEnd);

    // The old definitions are cleared only for a closed table; an open one keeps its structure.
    if (!table.Active()) {
        table.FieldDefs().Clear();
        AddFieldDefs(table, header);
        table.Open();
    }
    table.SetFiltered(false);
    table.EmptyTable();
    if (addMissingFields) {
        AddFieldDefs(table, header);
        table.Open();
    }

    // The header's field of every position, resolved once.
    QList<Field*> fields;
    for (const QString& item : header)
        fields << table.FindField(item.section(QLatin1Char('='), 0, 0));

    int counter = 0;
    int start = headerEnd;
    // Begins on the "ÿ" of the header, which ends no row and only moves start to the first row. In
    // "NR=I¦ÿ", CR, LF, "12¦ÿ" the header ends at 5 and start becomes 8; the "¦" at 10 appends a
    // row and stores "12", and the "ÿ" at 11 posts it.
    for (int i = headerEnd; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == kTableLineEnd) {
            // A line without items has appended nothing, so there is nothing to post.
            if (table.IsEditing())
                table.Post();
            while (i + 1 < text.size() && (text[i + 1] == QLatin1Char('\r') || text[i + 1] == QLatin1Char('\n') ||
                                           text[i + 1] == kTableLineEnd))
                ++i;
            start = i + 1;
            counter = 0;
        } else if (c == kTableItemEnd) {
            // Items beyond the header's count are ignored; a row with fewer items leaves its
            // remaining fields as Append set them.
            if (counter < header.size()) {
                // Stands outside the field test, so a row is created even if the table lacks the
                // first header field.
                if (counter == 0)
                    table.Append();
                if (Field* field = fields[counter])
                    StoreItem(*field, text.mid(start, i - start));
            }
            ++counter;
            start = i + 1;
        }
    }
    // If the text stops after "12¦", that row is still being edited and the cursor stays on it.
    if (!table.IsEditing())
        table.First();
}

QByteArray TableTextToBytes(const QString& text)
{
    // Latin-1 would not do: windows-1252 has printable characters in 80 to 9F, such as the euro
    // sign at 80.
    QStringEncoder encoder("windows-1252");
    return encoder(text);
}

QString TableTextFromBytes(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder(bytes);
}
