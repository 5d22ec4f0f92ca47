#pragma once
// A prepared statement on an embedded database, with named parameters
// (":NAME", names compare without regard to case; the same name may occur
// several times) and result columns read by index or by name.
//
// Values: NULL is an invalid QVariant; integers arrive as qint64, reals as
// double, texts as QString, blobs as QByteArray. Parameters take QString,
// integers, double, bool (as 0/1), QByteArray and the invalid QVariant.
//
// A statement must not outlive its database; closing the database with a
// statement still prepared on it throws. Errors throw emb::Error.
// UI thread only; not copyable.

#include "platform/embedded/Error.h"

#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;

namespace emb {

class Database;

class Statement {
public:
    explicit Statement(Database& database);
    Statement(Database& database, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Prepares one statement; text after it throws.
    void prepare(const QString& sql);
    bool isPrepared() const { return m_stmt != nullptr; }
    QString sql() const { return m_sql; }

    // Distinct parameter names (without the colon, upper-cased), in order.
    QStringList paramNames() const;
    bool hasParam(const QString& name) const;
    // Throws emb::Error when the statement has no parameter of that name.
    void setParam(const QString& name, const QVariant& value);
    void clearParams();

    // Runs the statement up to its first row. fetch() then moves onto each
    // row in turn and returns false after the last.
    void execute();
    bool fetch();
    void close();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int rowsAffected() const { return m_changes; }

    int columnCount() const;
    QString columnName(int index) const;
    // The type the column was declared with in its table ("VARCHAR(30)");
    // empty for an expression.
    QString columnDeclaredType(int index) const;
    // -1 when there is no such column (names compare without regard to case).
    int columnIndex(const QString& name) const;
    QVariant value(int index) const;
    // Throws emb::Error when there is no such column.
    QVariant value(const QString& name) const;

private:
    void requirePrepared() const;
    void bind(int position, const QVariant& value);

    Database* m_database;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    bool m_executed = false;
    bool m_rowPending = false;  // execute() stepped onto a row that fetch() has not shown yet
    bool m_onRow = false;
    int m_changes = 0;
};

}  // namespace emb
