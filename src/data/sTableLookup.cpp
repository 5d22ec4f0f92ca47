// TsCustomTable: lookups by key with their modes, the one-row statement,
// and new rows numbered by the counters of the definitions table ZAMDEF.
//
// Drawing a number runs in one write transaction from reading the counter
// to storing the number given out. The insert of the new row is tried at
// most kInsertTries times; a number drawn from the counter is drawn anew
// before each further try, because the usual reason for a failure is
// another program that took the same number a moment earlier. After the
// last try its database error is passed on.

#include "data/sBasis.h"
#include "data/sTable.h"
#include "data/sTableNames.h"
#include "data/sTableSql.h"
#include "platform/dataset/Values.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/system/Questions.h"

#include <QRegularExpression>
#include <QThread>
#include <cmath>

using ds::FieldType;

namespace {

constexpr int kInsertTries = 5;

// Both list types count as several key values; anything else is a single value.
bool IsArray(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

bool IsNumericKey(FieldType type)
{
    return ds::IsIntegerType(type) || ds::IsFloatType(type);
}

// The platform's message dialog: caption after the kind, Yes the default of Yes and No.
int PlatformMessage(sys::MessageKind kind, const QString& caption, const QString& text, const QList<int>& buttons)
{
    sys::Message message;
    message.kind = kind;
    message.caption = caption;
    message.text = text;
    message.buttons = buttons;
    // OK is the default where it is offered, otherwise the first button, so the order of the list
    // matters to callers.
    message.defaultButton = buttons.contains(sys::mrOk) ? sys::mrOk : buttons.first();
    return sys::questions().message(message);
}

void Warn(const QString& text)
{
    PlatformMessage(sys::MessageKind::Warning, QStringLiteral("Warnung"), text, {sys::mrOk});
}

// A key value given to a lookup in the type of its field.
QVariant KeyParamValue(const ds::Field* field, const QVariant& value)
{
    // A key without a field in the dataset goes to the database as it was given.
    if (!field)
        return value;
    const FieldType type = field->DataType();
    // Fractions are cut off, not rounded: 12.9 looks up 12. Text goes through LeadingInt instead.
    if (ds::IsIntegerType(type))
        return ds::IsNumberVariant(value) ? QVariant(qint64(std::trunc(value.toDouble())))
                                          : QVariant(qint64(LeadingInt(value.toString())));
    if (ds::IsFloatType(type))
        return ds::IsNumberVariant(value) ? QVariant(value.toDouble()) : QVariant(ParseNumber(value.toString()));
    if (ds::IsDateType(type))
        return ds::IsNumberVariant(value) ? QVariant(value.toDouble()) : QVariant(ParseDate(value.toString()));
    return value;
}

// Whether the current row's field holds the wanted key value.
bool HoldsValue(const ds::Field& field, const QVariant& wanted)
{
    const QVariant stored = field.Value();
    // A NULL in the row matches only a wanted value whose text is empty.
    if (!stored.isValid())
        return wanted.toString().isEmpty();
    // Text must agree exactly, including case.
    if (ds::IsTextType(field.DataType()))
        return stored.toString() == wanted.toString();
    // Other types are compared after converting the wanted value to the field's type. A value that
    // cannot be converted is simply no match, not an error for the caller.
    try {
        const QVariant converted = field.Convert(wanted);
        return converted.isValid() &&
               (ds::IsNumberVariant(stored) ? stored.toDouble() == converted.toDouble() : stored == converted);
    } catch (const ds::Error&) {
        return false;
    }
}

}  // namespace

// ---- the one-row statement --------------------------------------------------------------

void TsCustomTable::ExecQueryRow(const QString& sql, const QString& paramNames, const QVariant& paramValues,
                                 QVariant& result)
{
    // Set first, so a statement that is no Select, or a Select without a row, leaves an empty
    // string. Callers can tell a hit by the list it returns.
    result = QString();
    EnsureConnection();
    QStringList names;
    SplitQuoted(paramNames.toUpper(), QLatin1Char(';'), names, false);
    if (!WriteTransaction->isActive())
        WriteTransaction->start();
    static const QRegularExpression blank(QStringLiteral("\\s"));
    const QString firstWord = sql.trimmed().section(blank, 0, 0, QString::SectionSkipEmpty);
    // Only a statement whose first word is Select is fetched from; others are just run.
    const bool query = firstWord.compare(QLatin1String("Select"), Qt::CaseInsensitive) == 0;
    try {
        PrepareWork(sql);
        for (const QString& name : WorkQuery->paramNames()) {
            const qsizetype position = names.indexOf(name.toUpper());
            // Names and values belong together by position. A parameter of the statement that is
            // not in the list gets an invalid variant.
            WorkQuery->param(name).setValue(position >= 0 ? ArrayItem(paramValues, int(position)) : QVariant());
        }
        RunStatement(*WorkQuery);
        if (query && WorkQuery->fetch()) {
            QStringList columns;
            // Item 0 is kept free for the column names, so the values start at item 1: columns A
            // and B holding 1 and 2 give "A;B", 1, 2.
            QVariantList row{QVariant()};
            for (int c = 0; c < WorkQuery->columnCount(); ++c) {
                const fb::ColumnInfo& column = WorkQuery->column(c);
                columns << (column.alias.isEmpty() ? column.name : column.alias);
                // A blob is handed over as its text; a NULL blob goes through value() like the
                // other columns.
                row << (column.sqlType == fb::SqlBlob && !WorkQuery->isNull(c) ? QVariant(WorkQuery->asString(c))
                                                                               : WorkQuery->value(c));
            }
            row[0] = columns.join(QLatin1Char(';'));
            result = row;
        }
        FinishWork();
    } catch (...) {
        AbandonWork();
        throw;
    }
}

// ---- lookups ------------------------------------------------------------------------------

QVariant TsCustomTable::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& mode)
{
    // In this mode keyFields is the statement itself. Item 0 of keyValues lists the parameter
    // names and the values follow from item 1. The leading "$$$$" shifts the names by one to fit:
    // with "A;B", 1, 2 the name A stands at position 1 and gets 1.
    if (mode.compare(QLatin1String("psSQL"), Qt::CaseInsensitive) == 0) {
        QVariant result;
        if (IsArray(keyValues))
            ExecQueryRow(keyFields, QStringLiteral("$$$$;") + ArrayItem(keyValues, 0).toString(), keyValues, result);
        else
            ExecQueryRow(keyFields, QString(), QString(), result);
        return result;
    }
    if (m_tablename.isEmpty() || m_keyFields.isEmpty()) {
        if (m_showMessages)
            Warn(QStringLiteral("Kein Lookup möglich !"));
        return false;
    }
    const bool findEdit = mode.compare(QLatin1String("psfindedit"), Qt::CaseInsensitive) == 0;
    const bool findKey = mode.compare(QLatin1String("psfindkey"), Qt::CaseInsensitive) == 0;
    // With no key value there is nothing to search for, so a new row is numbered and made the
    // current one at once.
    if (findEdit && !IsArray(keyValues) && keyValues.toString().isEmpty()) {
        QString value;
        if (!DrawNumber(keyFields, value))
            return false;
        Locate(keyFields, value, {});
        return true;
    }

    const tsql::Name table(m_tablename, tsql::NameKind::Table);
    const QList<tsql::Name> keys = tsql::Names(keyFields, tsql::NameKind::KeyField);
    // Stays true only if the dataset has a current row and each key field exists and holds its
    // wanted value.
    bool matches = !IsEmpty();
    QStringList where;
    QList<tsql::Name> select;
    for (int i = 0; i < keys.size(); ++i) {
        const ds::Field* field = FindField(keys[i].text());
        if (!field || !HoldsValue(*field, ArrayItem(keyValues, i)))
            matches = false;
        where << keys[i].text() + QStringLiteral(" = :P$$$") + QString::number(i);
        select << keys[i];
    }
    // The psFind modes need no read when the current row is already the wanted one. The test
    // covers only the first six characters, so it takes in both psfindkey and psfindedit.
    if (mode.left(6).compare(QLatin1String("psFind"), Qt::CaseInsensitive) == 0) {
        if (matches)
            return true;
    } else {
        select << tsql::Names(mode, tsql::NameKind::Column);
    }
    QString whereText = where.join(QStringLiteral(" and "));
    // The record kinds narrow the search, so a row with the same key but another kind is not
    // found.
    for (const ds::Param& kind : m_satzarten)
        whereText += QStringLiteral(" and ") + tsql::Assignment(tsql::Name(kind.name, tsql::NameKind::RecordKind));

    EnsureConnection();
    if (!WriteTransaction->isActive())
        WriteTransaction->start();
    bool found = false;
    try {
        PrepareWork(tsql::SelectWhere(select, table, whereText));
        for (const QString& name : WorkQuery->paramNames()) {
            QVariant value;
            if (name.startsWith(QLatin1String("P$$$"), Qt::CaseInsensitive)) {
                // The number after "P$$$" is the index of the key: "P$$$1" takes the second value.
                // A single value fills only the first key, and further keys get an empty text.
                const int n = LeadingInt(name.mid(4, 2));
                value = IsArray(keyValues) ? ArrayItem(keyValues, n) : n == 0 ? keyValues : QVariant(QString(""));
                value = KeyParamValue(n < keys.size() ? FindField(keys[n].text()) : nullptr, value);
            } else if (const ds::Param* kind = m_satzarten.FindParam(name)) {
                value = kind->value;
            }
            WorkQuery->param(name).setValue(value);
        }
        RunStatement(*WorkQuery);
        found = WorkQuery->fetch();
        // The work is finished before Locate moves the dataset, and before DrawNumber, which
        // starts a transaction of its own.
        FinishWork();
    } catch (...) {
        AbandonWork();
        throw;
    }

    if (found) {
        if (!findKey && !findEdit)
            return false;
        Locate(keyFields, keyValues, {});
        return true;
    }
    // A key that was not found is offered to DrawNumber as the wanted number. It may come back
    // changed, so Locate uses the returned value and not the one asked for.
    if (findEdit) {
        QString value = ArrayItem(keyValues, 0).toString();
        if (DrawNumber(keyFields, value)) {
            Locate(keyFields, value, {});
            return true;
        }
    }
    return false;
}

// ---- number counters ----------------------------------------------------------------------

struct TsCustomTable::Counter {
    // Used both to read the counter and to store the new number, so both meet the same row.
    QString condition;  // where ... of the table's row in ZAMDEF
    bool found = false;
    // f2 names the key field the counter belongs to; w1 and w2 are the lower and upper bound of
    // its numbers, both inclusive.
    QString f2, w1, w2;
};

namespace {

bool OutOfRange(const QString& value, const QString& w1, const QString& w2, FieldType type)
{
    // Numeric keys compare as integers: with bounds 1 and 99, 100 is outside. Text keys compare as
    // text and are checked only when w2 begins with a number other than 0.
    if (IsNumericKey(type))
        return LeadingInt(value) < LeadingInt(w1) || LeadingInt(value) > LeadingInt(w2);
    return !w2.isEmpty() && LeadingInt(w2) != 0 && (value < w1 || value > w2);
}

}  // namespace

// Reads the table's counter and, unless the caller gave a number, puts the next one into value.
// Without a counter row found stays false and value is left as it was.
void TsCustomTable::ReadCounter(Counter& counter, const ds::FieldDef& key, bool given, QString& value)
{
    PrepareWork(QStringLiteral("Select f2,w1,w2,w3,w4 from ZAMDEF ") + counter.condition);
    RunStatement(*WorkQuery);
    if (WorkQuery->fetch()) {
        counter.found = true;
        counter.f2 = WorkQuery->asString(QStringLiteral("F2")).trimmed();
        counter.w1 = WorkQuery->asString(QStringLiteral("W1"));
        counter.w2 = WorkQuery->asString(QStringLiteral("W2"));
        if (!given) {
            value = IncText(WorkQuery->asString(QStringLiteral("W3")));
            // Past the bounds, counting starts over from w1. For a numeric key with W3 "99", w1
            // "1" and w2 "99", the next text is "100", which is outside, so value becomes "2".
            if (OutOfRange(value, counter.w1, counter.w2, key.type))
                value = IncText(counter.w1);
        }
    }
    WorkQuery->close();
    // The counter row must belong to the key field in use; otherwise the draw stops before
    // anything is inserted.
    if (counter.found && counter.f2.compare(key.name, Qt::CaseInsensitive) != 0)
        throw ds::Error(QStringLiteral("KeyFields falsch"));
}

void TsCustomTable::InsertDrawn(const Counter& counterIn, const ds::FieldDef& key, bool given, QString& value)
{
    // A copy, because a retry reads the counter again; the caller's counter keeps its first state,
    // of which only condition and found are used later.
    Counter counter = counterIn;
    QList<tsql::Name> columns{tsql::Name(key.name, tsql::NameKind::KeyField)};
    // A column may be named only once in an insert. The key comes first, then the record kinds,
    // then the defaults, so a default for a column already listed adds nothing.
    auto add = [&columns](const tsql::Name& name) {
        for (const tsql::Name& column : columns)
            if (column.text().compare(name.text(), Qt::CaseInsensitive) == 0)
                return;
        columns.append(name);
    };
    for (const ds::Param& kind : m_satzarten)
        add(tsql::Name(kind.name, tsql::NameKind::RecordKind));
    QList<QPair<QString, QString>> defaults;
    // Each default has the form column=text; lines without "=" are ignored.
    for (const QString& line : m_defaultfields) {
        if (!line.contains(QLatin1Char('=')))
            continue;
        const tsql::Name name(TextBefore(line, QLatin1Char('=')).trimmed(), tsql::NameKind::Column);
        defaults.append({name.text(), TextAfter(line, QLatin1Char('='))});
        add(name);
    }
    const QString sql = tsql::InsertInto(tsql::Name(m_tablename, tsql::NameKind::Table), columns, QStringLiteral(", "),
                                         QStringLiteral(" "));

    std::exception_ptr lastFailure;
    for (int attempt = 1; attempt <= kInsertTries; ++attempt) {
        // A given number outside the bounds fails at once, since trying it again could not help.
        // Drawn numbers were already checked in ReadCounter.
        if (given && OutOfRange(value, counter.w1, counter.w2, key.type))
            throw ds::Error(QStringLiteral("Kein Einfügen möglich"));
        try {
            PrepareWork(sql);
            for (const QString& name : WorkQuery->paramNames()) {
                QVariant param;
                // The same order of precedence as for the columns: key, record kind, then the
                // first default of that name.
                if (name.compare(key.name, Qt::CaseInsensitive) == 0) {
                    param = ds::IsIntegerType(key.type) ? QVariant(qint64(LeadingInt(value)))
                            : ds::IsFloatType(key.type) ? QVariant(ParseNumber(value))
                                                        : QVariant(value);
                } else if (const ds::Param* kind = m_satzarten.FindParam(name)) {
                    param = kind->value;
                } else {
                    for (const auto& [column, text] : defaults)
                        if (column.compare(name, Qt::CaseInsensitive) == 0) {
                            // The text "NOW", written with its quotes, stands for the current
                            // time; other texts are stored as they are.
                            param = text.compare(QLatin1String("\"NOW\""), Qt::CaseInsensitive) == 0
                                        ? QVariant(sys::now())
                                        : QVariant(text);
                            break;
                        }
                }
                WorkQuery->param(name).setValue(param);
            }
            RunStatement(*WorkQuery);
            return;
        } catch (const fb::Error&) {
            // Kept beyond the catch block so that the last failure can be thrown after the loop.
            // Only database errors lead here; other exceptions leave at once.
            lastFailure = std::current_exception();
        }
        if (attempt < kInsertTries) {
            // The pause grows with each failure: 20, 40, 60 and 80 ms, at most 200 ms in all.
            QThread::msleep(20 * attempt);
            if (!given && counter.found)
                ReadCounter(counter, key, given, value);
        }
    }
    std::rethrow_exception(lastFailure);
}

// Inserts a new row and returns its number in value. False means that inserting is not allowed or
// was declined; failures are thrown. On entry, value may hold a wanted number.
bool TsCustomTable::DrawNumber(const QString& keyField, QString& value)
{
    // Fires before the checks and the question, so handlers also run for an insert that is then
    // refused or declined.
    Fire(BeforeInsert);
    if (!m_writeOption || !m_insertOption) {
        if (m_showMessages)
            Warn(QStringLiteral("Kein Neuanlage möglich !"));
        return false;
    }
    // With messages turned off the row is created without asking.
    if (m_showMessages &&
        PlatformMessage(sys::MessageKind::Confirmation, QStringLiteral("Bestätigung"),
                        QStringLiteral("Neuen Datensatz anlegen?"), {sys::mrYes, sys::mrNo}) != sys::mrYes)
        return false;

    EnsureConnection();
    // Open work is committed first, so that the draw gets a transaction of its own, from reading
    // the counter to storing the number.
    if (WriteTransaction->isActive())
        WriteTransaction->commit();
    WriteTransaction->start();
    try {
        const ds::FieldDef* key = FieldDefs().Find(keyField.trimmed());
        if (!key)
            throw ds::Error(QStringLiteral("KeyFields falsch"));
        // Only text with a leading number other than 0 counts as a wanted number. Empty text or
        // "0" is replaced by a drawn number when there is a counter.
        const bool given = !value.isEmpty() && LeadingInt(value) != 0;

        // Table name and record kinds become literals with their quotes doubled.
        Counter counter;
        counter.condition = QStringLiteral("where Satzart = ") + tsql::QuotedLiteral(QStringLiteral("TI")) +
                            QStringLiteral(" and Ind1 = ") + tsql::QuotedLiteral(m_tablename.toUpper());
        // The first record kind is compared with ind2, the second with ind3 and so on, because
        // Ind1 holds the table name.
        int i = 0;
        for (const ds::Param& kind : m_satzarten)
            counter.condition += QStringLiteral(" and ind") + QString::number(i++ + 2) + QStringLiteral(" = ") +
                                 tsql::QuotedLiteral(kind.AsString());

        ReadCounter(counter, *key, given, value);
        InsertDrawn(counter, *key, given, value);
        // Only drawn numbers move the counter; a given one leaves it alone. After retries, value
        // is the number that was really inserted.
        if (!given && counter.found) {
            PrepareWork(QStringLiteral("Update ZAMDEF set W3 = ") + tsql::QuotedLiteral(value) + QStringLiteral(" ") +
                        counter.condition);
            RunStatement(*WorkQuery);
        }
        // Fires before the work is finished, so an exception from a handler still abandons the
        // insert together with the counter's update.
        Fire(AfterInsert);
        FinishWork();
    } catch (...) {
        AbandonWork();
        throw;
    }
    return true;
}

// ---- counter texts --------------------------------------------------------------------------

QString TsCustomTable::IncText(const QString& text)
{
    // An empty counter starts at "1".
    if (text.isEmpty())
        return QStringLiteral("1");
    QString result = text;
    // Counts from the right like an odometer, each character within its own kind: "A99" becomes
    // "B00". If the first character wraps too, the text grows by one: "99" becomes "100" and "Z9"
    // becomes "AA0".
    for (int i = result.size() - 1; i >= 0; --i) {
        const QChar c = result[i];
        if ((c >= QLatin1Char('0') && c < QLatin1Char('9')) || (c >= QLatin1Char('A') && c < QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c < QLatin1Char('z'))) {
            result[i] = QChar(c.unicode() + 1);
            return result;
        }
        QChar wrapped, carry;
        if (c == QLatin1Char('9')) {
            wrapped = QLatin1Char('0');
            carry = QLatin1Char('1');
        } else if (c == QLatin1Char('Z')) {
            wrapped = QLatin1Char('A');
            carry = QLatin1Char('A');
        } else if (c == QLatin1Char('z')) {
            wrapped = QLatin1Char('a');
            carry = QLatin1Char('a');
        } else {
            // Not a counting character: it stays, and a "1" grows at the end.
            result += QLatin1Char('1');
            // The carry moves on to the left past this character: "12-" first becomes "12-1" and
            // then "13-1".
            continue;
        }
        result[i] = wrapped;
        if (i == 0) {
            result.prepend(carry);
            return result;
        }
    }
    // Reached when the first character is not a counting one: "-" ends as "-1".
    return result;
}
