/*
 * Turns name texts into checked Name objects and assembles SQL statement text from them. Lists are
 * split into items, each item goes through the Name constructor, and that constructor throws
 * ds::Error on the first text that fails the character check. The builders then only concatenate,
 * so they check nothing again and cannot fail on a name. Nothing here keeps state between calls or
 * talks to the database; values appear in the text only as ":" parameters for the caller to bind.
 */
#include "data/sTableNames.h"

#include "platform/dataset/Types.h"

#include <QRegularExpression>
#include <algorithm>

namespace tsql {

namespace {

QString Message(NameKind kind)
{
    switch (kind) {
    case NameKind::Table:
        return QStringLiteral("Ungültiger Tabellenname: ");
    case NameKind::KeyField:
        return QStringLiteral("Ungültiges Schlüsselfeld: ");
    case NameKind::RecordKind:
        return QStringLiteral("Ungültiger Name einer Satzart: ");
    case NameKind::MatchcodeField:
        return QStringLiteral("Ungültiges Matchcode-Feld: ");
    case NameKind::OrderField:
        return QStringLiteral("Ungültiges Sortierfeld: ");
    // Leaves the switch for the final return, which also serves a value without a case of its own.
    case NameKind::Column:
        break;
    }
    return QStringLiteral("Ungültiger Spaltenname: ");
}

// Written out rather than as a regular expression: names are checked every
// time a statement is built, also for every read of a paged table.
bool IsIdentifierStart(QChar c)
{
    // Compares ASCII ranges instead of asking QChar for a letter, so umlauts and other non-ASCII
    // letters are refused.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           c == QLatin1Char('_');
}

bool IsIdentifierChar(QChar c)
{
    return IsIdentifierStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
}

bool IsPlainIdentifier(QStringView text, bool qualified)
{
    // Without permission to qualify, the dot is not looked for and later fails as an ordinary
    // character.
    const qsizetype dot = qualified ? text.indexOf(QLatin1Char('.')) : -1;
    // Both halves are checked as unqualified, which limits a name to one dot: "K.NAME" passes,
    // "A.B.C" fails on the right half "B.C", and "K." fails because its right half is empty.
    if (dot >= 0)
        return IsPlainIdentifier(text.left(dot), false) && IsPlainIdentifier(text.mid(dot + 1), false);
    if (text.isEmpty() || !IsIdentifierStart(text[0]))
        return false;
    return std::all_of(text.begin(), text.end(), IsIdentifierChar);
}

}  // namespace

Name::Name(const QString& text, NameKind kind) : m_text(text)
{
    // Throwing here means no Name with a refused text comes into being. The text is not trimmed,
    // so a surrounding blank is refused too.
    if (!IsValid(text, kind))
        throw ds::Error(Message(kind) + text);
}

bool Name::IsValid(const QString& text, NameKind kind)
{
    return IsPlainIdentifier(text, kind != NameKind::Table && kind != NameKind::RecordKind);
}

QList<Name> Names(const QString& list, NameKind kind, QChar separator)
{
    QList<Name> names;
    // SkipEmptyParts drops only items of length zero; the trimmed test below also drops items made
    // of blanks, so "NR; ;POS" gives two names.
    for (const QString& item : list.split(separator, Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            names.append(Name(item.trimmed(), kind));
    return names;
}

QList<OrderItem> OrderItems(const QString& list, NameKind kind, QChar separator)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<OrderItem> items;
    for (const QString& item : list.split(separator, Qt::SkipEmptyParts)) {
        const QStringList words = item.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool descending = false;
        // A single word leaves the direction ascending. "NAME desc" sorts descending, while "NAME
        // UP" and "NAME DESC NR" throw with the whole item in the message.
        if (words.size() == 2) {
            const QString word = words[1].toUpper();
            descending = word == QLatin1String("DESC") || word == QLatin1String("DESCENDING");
            if (!descending && word != QLatin1String("ASC") && word != QLatin1String("ASCENDING"))
                throw ds::Error(Message(kind) + item.trimmed());
        } else if (words.size() > 2) {
            throw ds::Error(Message(kind) + item.trimmed());
        }
        items.append(OrderItem{Name(words[0], kind), descending});
    }
    return items;
}

QString Joined(const QList<Name>& names, const QString& separator)
{
    QStringList texts;
    for (const Name& name : names)
        texts << name.text();
    return texts.join(separator);
}

QString SelectAll(const Name& table, const QList<OrderItem>& order)
{
    QString text = QStringLiteral("Select * from ") + table.text();
    QStringList items;
    for (const OrderItem& item : order)
        items << item.column.text() + (item.descending ? QStringLiteral(" desc") : QString());
    // An empty order list leaves the clause out altogether.
    if (!items.isEmpty())
        text += QStringLiteral(" order by ") + items.join(QLatin1Char(','));
    return text;
}

QString KeyTerm(const Name& column, const QString& paramPrefix)
{
    return column.text() + QStringLiteral("= :") + paramPrefix + column.text();
}

QString Assignment(const Name& column)
{
    return column.text() + QStringLiteral(" = :") + column.text();
}

QString InsertInto(const Name& table, const QList<Name>& columns, const QString& separator, const QString& tableGap)
{
    // The first parameter's colon comes from the literal and the others from the separator: A and
    // B give "(:A, :B)". The list must hold at least one column, or a lone colon remains.
    return QStringLiteral("Insert into ") + table.text() + tableGap + QStringLiteral("(") + Joined(columns, separator) +
           QStringLiteral(") Values (:") + Joined(columns, QStringLiteral(", :")) + QStringLiteral(")");
}

QString UpdateSet(const Name& table, const QList<Name>& columns, const QString& separator, const QString& where)
{
    QStringList assignments;
    for (const Name& column : columns)
        assignments << Assignment(column);
    // The condition is appended unchanged, so its parameters need names that do not clash with the
    // ":A" style ones of the assignments when their values differ.
    return QStringLiteral("Update ") + table.text() + QStringLiteral(" set ") + assignments.join(separator) +
           QStringLiteral(" where ") + where;
}

QString DeleteFrom(const Name& table, const QString& where)
{
    return QStringLiteral("Delete from ") + table.text() + QStringLiteral(" where ") + where;
}

QString CountWhere(const Name& table, const QString& where)
{
    return QStringLiteral("Select count(*) anzahl from ") + table.text() + QStringLiteral(" where ") + where;
}

QString SelectWhere(const QList<Name>& columns, const Name& table, const QString& where)
{
    return QStringLiteral("Select ") + Joined(columns, QStringLiteral(", ")) + QStringLiteral(" from ") + table.text() +
           QStringLiteral(" where ") + where;
}

}  // namespace tsql
