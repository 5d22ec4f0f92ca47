#pragma once
// Names that reach statement text. Dialect 1 cannot quote identifiers, so a
// table or column name is written into a statement only when it is a plain
// identifier; tsql::Name is the one way a name gets there, and making one
// checks it. The statement builders below take Names, never bare texts, so
// no path can build a statement from an unchecked name: a name changed after
// the table was opened is checked again when the next statement is built.
//
// Errors: ds::Error with the program's message for the kind of name
// ("Ungültiger Tabellenname: X", "Ungültiges Schlüsselfeld: X", ...).

#include <QList>
#include <QString>

namespace tsql {

enum class NameKind {
    Table,           // "Ungültiger Tabellenname"
    KeyField,        // "Ungültiges Schlüsselfeld"
    RecordKind,      // "Ungültiger Name einer Satzart"
    MatchcodeField,  // "Ungültiges Matchcode-Feld"
    OrderField,      // "Ungültiges Sortierfeld"
    Column,          // "Ungültiger Spaltenname"
};

class Name {
public:
    // Letters, digits, "_" and "$", not starting with a digit or "$"; a
    // column (not a table) may carry one qualifier ("K.NAME").
    Name(const QString& text, NameKind kind);
    static bool IsValid(const QString& text, NameKind kind);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// An ORDER BY item: a column and its direction.
struct OrderItem {
    Name column;
    bool descending = false;
};

// The items of a list such as "NR;POS" (blank items skipped, items trimmed).
QList<Name> Names(const QString& list, NameKind kind, QChar separator = QLatin1Char(';'));
// The items of an order list such as "NAME DESC;NR": a column, optionally
// followed by ASC, ASCENDING, DESC or DESCENDING.
QList<OrderItem> OrderItems(const QString& list, NameKind kind, QChar separator = QLatin1Char(';'));
QString Joined(const QList<Name>& names, const QString& separator);

// ---- statement builders (the program's own spellings, blanks included)

// "Select * from T order by A,B"
QString SelectAll(const Name& table, const QList<OrderItem>& order);
// "A= :P$W$A" (the spelling of a key comparison) or "A = :A" (an assignment).
QString KeyTerm(const Name& column, const QString& paramPrefix);
QString Assignment(const Name& column);
// "Insert into T(A, B) Values (:A, :B)" with Separator between the columns
// and ", :" between the parameters; TableGap goes between table and "(".
QString InsertInto(const Name& table, const QList<Name>& columns, const QString& separator,
                   const QString& tableGap = QString());
// "Update T set A = :A, B = :B where <Where>"
QString UpdateSet(const Name& table, const QList<Name>& columns, const QString& separator, const QString& where);
QString DeleteFrom(const Name& table, const QString& where);
QString CountWhere(const Name& table, const QString& where);
// "Select A, B from T where <Where>"
QString SelectWhere(const QList<Name>& columns, const Name& table, const QString& where);

}  // namespace tsql
