#pragma once
// A prepared SQL statement with named parameters and result columns.
//
//   fb::Statement q(connection, transaction);
//   q.prepare("select NR, NAME from KUNDEN where ORT = :ORT and NR > :NR");
//   q.param("ORT").setString(u"Köln"_s);
//   q.param("NR").setInt(100);
//   q.execute();
//   while (q.fetch()) use(q.asInt(0), q.asString("NAME"));
//
// Parameters. Named parameters are written ":NAME" (ParamScanner says what
// counts); names compare without regard to case and the same name may occur
// several times, every occurrence taking the value. Values are assigned by the
// parameter's SQL type: a text goes to a CHAR/VARCHAR/BLOB parameter through
// the connection's Codec; a number (or a QDateTime/QDate/QTime, or a TDateTime
// double) to a date-time parameter becomes that date and time; texts given to
// number or date parameters are converted by the server with its own rules.
// A text with a character the connection's character set cannot hold throws
// fb::Error naming the parameter and leaves the parameter as it was. An
// invalid (null) QVariant and setNull() make the parameter null. A parameter
// that was never assigned is null. Parameter values are kept across
// executions until changed or clearParams(). With setParamCheck(false) the
// text is prepared as it is (for PSQL bodies whose ":variables" are not
// parameters).
//
// Result columns. After execute(), fetch() moves to the next row and returns
// false at the end (the cursor is then closed). A row stays readable until
// the next fetch or execute. Values are read by index or by name (the
// column's alias first, then its field name; exact first, then without regard
// to case). value() gives:
//   CHAR/VARCHAR           QString (CHAR keeps its blank padding); QByteArray for OCTETS
//   SMALLINT/INTEGER       int; BIGINT qlonglong; any of them with a scale: double
//   FLOAT/DOUBLE           double (dialect-1 NUMERIC arrives here already scaled)
//   TIMESTAMP/DATE/TIME    double: TDateTime, days since 30.12.1899 (TIME: the fraction only)
//   BLOB                   QString for sub-type 1, QByteArray otherwise
//   BOOLEAN                bool
//   null                   an invalid QVariant
// The typed readers (asInt, asDouble, asDateTime, ...) read the buffer
// directly and are the fast path for loops; they give 0/empty for null.
// Reading a blob needs the statement's transaction to be active.
//
// Buffers are allocated once per prepare; fetching allocates nothing except
// the QString/QByteArray a caller asks for.
//
// Errors throw fb::Error. UI thread only; not copyable.

#include "platform/firebird/Blob.h"
#include "platform/firebird/SqlType.h"
#include "platform/system/DateTime.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace fb {

class Connection;
class Transaction;

struct ColumnInfo {
    QString name;       // field name; empty for an expression
    QString alias;      // the name the statement gives the column
    QString relation;   // table or view the column comes from
    QString owner;
    int sqlType = 0;    // SqlType code, nullable bit removed
    int subType = 0;    // blob sub-type; for text columns the character set id
    int length = 0;     // bytes in the buffer (for CHAR/VARCHAR the maximum length)
    int scale = 0;      // 0 or negative: number of decimals of a fixed-point value
    bool nullable = true;
};

class Statement;

// One named parameter of a prepared statement. Obtained from
// Statement::param(); valid until the statement is prepared again.
class Param {
public:
    QString name() const { return m_name; }
    // The value as assigned (invalid when null or never assigned).
    QVariant value() const { return m_value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }
    // The SQL type code of the first occurrence, nullable bit removed.
    int sqlType() const;

    void setValue(const QVariant& value);
    void setNull() { setValue(QVariant()); }
    void setString(const QString& text) { setValue(text); }
    void setInt(qint64 number) { setValue(QVariant::fromValue(number)); }
    void setDouble(double number) { setValue(number); }
    void setBool(bool flag) { setValue(flag); }
    void setBytes(const QByteArray& bytes) { setValue(bytes); }
    void setDateTime(TDateTime value);

private:
    friend class Statement;
    Param(Statement* statement, const QString& name) : m_statement(statement), m_name(name) {}

    Statement* m_statement;
    QString m_name;
    std::vector<int> m_positions;
    QVariant m_value;
};

class Statement {
public:
    Statement(Connection& connection, Transaction& transaction);
    Statement(Connection& connection, Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Connection& connection() const { return *m_connection; }
    Transaction* transaction() const { return m_transaction; }
    void setTransaction(Transaction& transaction);

    void setParamCheck(bool on) { m_paramCheck = on; }
    bool paramCheck() const { return m_paramCheck; }

    // Prepares the text (the transaction must be active). A new text drops
    // the old parameters and columns. A character the connection's character
    // set cannot hold (in a literal) throws fb::Error and prepares nothing.
    void prepare(const QString& sql);
    bool isPrepared() const;
    QString sql() const { return m_sql; }
    StatementType type() const;
    // True for SELECT (also FOR UPDATE and from a selectable procedure).
    bool isQuery() const;

    // ---- parameters
    // Distinct parameter names in the order of their first occurrence.
    QStringList paramNames() const;
    bool hasParam(const QString& name) const { return findParam(name) != nullptr; }
    Param* findParam(const QString& name);
    const Param* findParam(const QString& name) const;
    // Throws fb::Error when the statement has no parameter of that name.
    Param& param(const QString& name);
    void setParam(const QString& name, const QVariant& value) { param(name).setValue(value); }
    void clearParams();

    // ---- execution
    // Runs the statement (an open cursor is closed first). For a query the
    // rows follow with fetch(); EXECUTE PROCEDURE with outputs yields its
    // one row through fetch() as well.
    void execute();
    bool fetch();
    void close();
    bool isOpen() const { return m_cursorOpen || m_pendingRow; }
    // Executes, fetches the first row and closes the cursor: true when there
    // was a row, whose values stay readable.
    bool executeSingle();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int rowsAffected() const;

    // ---- result columns
    int columnCount() const;
    const ColumnInfo& column(int index) const;
    // -1 when there is no such column.
    int columnIndex(const QString& name) const;
    // Throws fb::Error when there is no such column.
    int requireColumn(const QString& name) const;

    bool isNull(int index) const;
    QVariant value(int index) const;
    QString asString(int index) const;
    int asInt(int index) const;
    qint64 asInt64(int index) const;
    double asDouble(int index) const;
    TDateTime asDateTime(int index) const;
    bool asBool(int index) const;
    QByteArray asBytes(int index) const;   // blob content or raw text bytes
    BlobId blobId(int index) const;

    bool isNull(const QString& name) const { return isNull(requireColumn(name)); }
    QVariant value(const QString& name) const { return value(requireColumn(name)); }
    QString asString(const QString& name) const { return asString(requireColumn(name)); }
    int asInt(const QString& name) const { return asInt(requireColumn(name)); }
    qint64 asInt64(const QString& name) const { return asInt64(requireColumn(name)); }
    double asDouble(const QString& name) const { return asDouble(requireColumn(name)); }
    TDateTime asDateTime(const QString& name) const { return asDateTime(requireColumn(name)); }
    QByteArray asBytes(const QString& name) const { return asBytes(requireColumn(name)); }

    // Values of all columns of the current row, in column order.
    QVariantList rowValues() const;

    // Internal to the layer.
    void transactionEnded(Transaction* transaction, bool retaining);
    void transactionDestroyed() { m_transaction = nullptr; }
    void connectionClosing();
    void connectionDestroyed() { m_connection = nullptr; }

    struct Impl;

private:
    friend class Param;
    void assign(Param& param, const QVariant& value);
    void release();
    void requirePrepared() const;
    void checkIndex(int index) const;

    Connection* m_connection;
    Transaction* m_transaction;
    QString m_sql;
    bool m_paramCheck = true;
    bool m_cursorOpen = false;
    bool m_pendingRow = false;
    std::unique_ptr<Impl> m_impl;
    std::vector<std::unique_ptr<Param>> m_params;
};

}  // namespace fb
