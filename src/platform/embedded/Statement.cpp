/*
 * Wraps one prepared SQLite statement: prepare, setParam, execute, then fetch and value for each
 * row. execute() already makes the first step, and m_rowPending notes that its row has still to be
 * handed out by fetch(). m_onRow tells whether value() may read, and m_executed whether a run is
 * in progress or finished. Changing parameters or closing resets the run and clears all three
 * flags, while the prepared statement stays. The database must be open when preparing and must
 * outlive this object, which keeps its count of open statements.
 */
#include "platform/embedded/Statement.h"

#include "platform/embedded/Database.h"
#include "platform/system/VariantTypes.h"

#include <sqlite3.h>

namespace emb {

Statement::Statement(Database& database) : m_database(&database) {}

Statement::Statement(Database& database, const QString& sql) : m_database(&database)
{
    prepare(sql);
}

Statement::~Statement()
{
    close();
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        --m_database->m_openStatements;
    }
}

// The old statement is released first, so after a failure the object is left unprepared rather
// than holding the former SQL. m_stmt and the count are set at the very end, when every check has
// passed.
void Statement::prepare(const QString& sql)
{
    m_database->requireOpen();
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        --m_database->m_openStatements;
    }
    m_executed = m_rowPending = m_onRow = false;
    m_sql = sql;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_database->handle(), text.constData(), int(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        m_database->fail(rc);
    // SQLite reports success without a statement for text that is blank or holds just a comment.
    if (!stmt)
        throw Error(QStringLiteral("Empty statement"));
    // The tail points into text and is what follows the first statement. "select 1;" leaves
    // nothing and passes, "select 1; select 2" is refused, and so is a comment after the
    // semicolon.
    if (tail && QByteArray(tail).trimmed() != QByteArray() && QByteArray(tail).trimmed() != QByteArray(";")) {
        sqlite3_finalize(stmt);
        throw Error(QStringLiteral("Only one statement can be prepared at a time"));
    }
    m_stmt = stmt;
    ++m_database->m_openStatements;
}

void Statement::requirePrepared() const
{
    if (!m_stmt)
        throw Error(QStringLiteral("The statement is not prepared"));
}

QStringList Statement::paramNames() const
{
    QStringList names;
    if (!m_stmt)
        return names;
    // SQLite numbers parameters from 1. A plain "?" has no name and is passed over; for the others
    // raw + 1 drops the leading mark, so ":Ort" gives "ORT".
    for (int i = 1, n = sqlite3_bind_parameter_count(m_stmt); i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(m_stmt, i);
        if (!raw)
            continue;
        const QString name = QString::fromUtf8(raw + 1).toUpper();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

bool Statement::hasParam(const QString& name) const
{
    return paramNames().contains(name.toUpper());
}

void Statement::setParam(const QString& name, const QVariant& value)
{
    requirePrepared();
    // SQLite refuses to bind while a run is under way. The reset ends the run but keeps the values
    // bound to the other parameters.
    if (m_executed) {
        sqlite3_reset(m_stmt);
        m_executed = m_rowPending = m_onRow = false;
    }
    bool found = false;
    // Does not stop at the first match: SQLite treats :Ort and :ORT as two parameters, and both
    // must get the value.
    for (int i = 1, n = sqlite3_bind_parameter_count(m_stmt); i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(m_stmt, i);
        if (raw && QString::fromUtf8(raw + 1).compare(name, Qt::CaseInsensitive) == 0) {
            bind(i, value);
            found = true;
        }
    }
    if (!found)
        throw Error(QStringLiteral("Parameter %1 not found").arg(name));
}

// Picks the storage class from the variant's type; whatever is not null, number, Boolean or bytes
// is stored as its text form.
void Statement::bind(int position, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else if (sys::isIntegerVariant(value) || value.typeId() == QMetaType::Bool) {
        rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
    } else if (sys::isFloatVariant(value)) {
        rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
    } else if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because bytes ends with this
        // block. An empty array still has a non-null pointer and is bound as an empty blob, not as
        // null.
        rc = sqlite3_bind_blob64(m_stmt, position, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    } else {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, position, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        m_database->fail(rc);
}

void Statement::clearParams()
{
    requirePrepared();
    sqlite3_reset(m_stmt);
    // A reset alone would keep the bound values; after this every parameter is null.
    sqlite3_clear_bindings(m_stmt);
    m_executed = m_rowPending = m_onRow = false;
}

void Statement::execute()
{
    requirePrepared();
    sqlite3_reset(m_stmt);
    m_onRow = m_rowPending = false;
    m_executed = true;
    // Stepping here lets a writing statement take effect without any fetch(), and brings errors
    // out at execution.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_rowPending = true;
    } else if (rc != SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        // Cleared so that a later fetch() throws instead of passing the failed run off as an empty
        // result.
        m_executed = false;
        m_database->fail(rc);
    }
    // SQLite keeps this count per connection, so it is read before another statement can change
    // it.
    m_changes = sqlite3_changes(m_database->handle());
}

// With two rows, the first call hands out the row execute() stepped to, the second steps to row
// two, the third meets the end and returns false.
bool Statement::fetch()
{
    if (!m_executed)
        throw Error(QStringLiteral("The statement has not been executed"));
    if (m_rowPending) {
        m_rowPending = false;
        m_onRow = true;
        return true;
    }
    // After the end no further step may be made: SQLite would start the statement again from its
    // first row.
    if (!m_onRow)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Cleared before a possible throw, so value() cannot read after a failed step.
    m_onRow = false;
    if (rc != SQLITE_DONE)
        m_database->fail(rc);
    return false;
}

// Ends the run and lets go of its locks. The statement stays prepared with its parameters and can
// be executed again.
void Statement::close()
{
    if (m_stmt && m_executed)
        sqlite3_reset(m_stmt);
    m_executed = m_rowPending = m_onRow = false;
}

int Statement::columnCount() const
{
    // An unprepared statement has 0 columns, so the range checks below reject any index before
    // SQLite sees a null statement.
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int index) const
{
    if (index < 0 || index >= columnCount())
        throw Error(QStringLiteral("Column index %1 out of range").arg(index));
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

QString Statement::columnDeclaredType(int index) const
{
    if (index < 0 || index >= columnCount())
        throw Error(QStringLiteral("Column index %1 out of range").arg(index));
    // SQLite gives null for an expression such as count(*). That becomes an empty text, which
    // leaves the column's type to its values.
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, index));
}

// The first match wins when several columns share a name; -1 means none.
int Statement::columnIndex(const QString& name) const
{
    for (int i = 0, n = columnCount(); i < n; ++i)
        if (QString::fromUtf8(sqlite3_column_name(m_stmt, i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Statement::value(int index) const
{
    if (index < 0 || index >= columnCount())
        throw Error(QStringLiteral("Column index %1 out of range").arg(index));
    // Holds before the first fetch() as well as after the last row.
    if (!m_onRow)
        throw Error(QStringLiteral("The statement stands on no row"));
    // The type belongs to this row's value, not to the column, and may differ from row to row.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(m_stmt, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, index);
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(m_stmt, index);
        // The data is copied, since SQLite's memory is valid just until the next step or reset. An
        // empty blob gives an empty array, which stays distinct from null.
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, index));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        // The length is asked for after the text, when it counts UTF-8 bytes; passing it also
        // keeps text that contains a zero character whole.
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index));
    }
    }
}

QVariant Statement::value(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Column %1 not found").arg(name));
    return value(index);
}

}  // namespace emb
