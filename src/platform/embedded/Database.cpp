/*
 * Owns one SQLite connection and turns its failures into Error. A null m_handle means closed, and
 * open() leaves it set only after the schema could be read. Statement raises m_openStatements when
 * it prepares and lowers it when it finalizes, and close() goes by that count.
 */
#include "platform/embedded/Database.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace emb {

// Statements point to this object and count down in it when they are destroyed, so they must be
// destroyed first.
Database::~Database()
{
    if (m_handle)
        sqlite3_close_v2(m_handle);
}

void Database::open()
{
    if (m_handle)
        return;
    if (m_fileName.isEmpty())
        throw Error(QStringLiteral("No database file given"));
    // The engine would create a missing file; a data path that names no
    // existing file must not leave an empty database behind.
    if (!QFileInfo(m_fileName).isFile())
        throw Error(QStringLiteral("Database file not found: %1").arg(m_fileName), SQLITE_CANTOPEN);

    sqlite3* handle = nullptr;
    const QByteArray name = QFile::encodeName(m_fileName);
    int rc = sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails. Its message lives in that handle
        // and must be copied before the close.
        const QString text = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw Error(QStringLiteral("%1: %2").arg(m_fileName, text), rc);
    }
    sqlite3_extended_result_codes(handle, 1);
    // Set before the checks, because execute() requires an open database; the catch block takes it
    // back.
    m_handle = handle;
    try {
        sqlite3_busy_timeout(m_handle, m_multiUser ? m_busyTimeout : 0);
        if (m_exclusive)
            execute(QStringLiteral("pragma locking_mode = exclusive"));
        // Opening is lazy; reading the schema is what tells a database file
        // from any other file.
        execute(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const Error& e) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
        throw Error(QStringLiteral("%1: %2").arg(m_fileName, e.message()), e.code());
    }
}

void Database::close()
{
    if (!m_handle)
        return;
    // Statement::close() does not lower this count; destroying the statement does.
    if (m_openStatements > 0)
        throw Error(QStringLiteral("The database %1 still has prepared statements").arg(m_fileName));
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

void Database::execute(const QString& sql)
{
    requireOpen();
    char* message = nullptr;
    // Stops at the first statement that fails; those before it have already run.
    const int rc = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and then released with sqlite3_free, which
        // accepts null.
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        throw Error(text, sqlite3_extended_errcode(m_handle));
    }
}

void Database::requireOpen() const
{
    if (!m_handle)
        throw Error(QStringLiteral("The database is not open"));
}

// Reads the connection's latest error, so call it before another call on the connection replaces
// that. The code passed in counts only without a handle.
void Database::fail(int code) const
{
    throw Error(QString::fromUtf8(m_handle ? sqlite3_errmsg(m_handle) : sqlite3_errstr(code)),
                m_handle ? sqlite3_extended_errcode(m_handle) : code);
}

}  // namespace emb
