#pragma once
// The embedded database: a database file that the program opens in its own
// process, without a server. A data path that names no Firebird database
// (".GDB", ".FDB") names one of these; the engine underneath is SQLite.
//
//   emb::Database db;
//   db.setDatabaseFileName("/daten/kasse.abs");
//   db.open();                         // only an existing file: nothing is created
//   emb::Statement q(db, "select NR, NAME from KUNDEN where ORT = :ORT");
//   q.setParam("ORT", u"Köln"_s);
//   q.execute();
//   while (q.fetch()) use(q.value(0), q.value("NAME"));
//
// Connection settings. databaseName() and sessionName() are the names under
// which report components find the database ("ABS" and "Default" for the
// workbench's own). Exclusive opens the file with an exclusive lock that
// keeps other programs out for as long as it is open. MultiUser makes a
// statement that meets another program's lock wait for it (up to
// busyTimeout()); without it such a statement fails at once.
//
// Texts are UTF-8 in the file and QString in the program. UI thread only;
// not copyable. Errors throw emb::Error.

#include "platform/embedded/Error.h"

#include <QString>

struct sqlite3;

namespace emb {

class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setDatabaseName(const QString& name) { m_databaseName = name; }
    QString databaseName() const { return m_databaseName; }
    void setSessionName(const QString& name) { m_sessionName = name; }
    QString sessionName() const { return m_sessionName; }
    void setDatabaseFileName(const QString& fileName) { m_fileName = fileName; }
    QString databaseFileName() const { return m_fileName; }
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    bool exclusive() const { return m_exclusive; }
    void setMultiUser(bool multiUser) { m_multiUser = multiUser; }
    bool multiUser() const { return m_multiUser; }
    // Milliseconds a multi-user statement waits for another program's lock.
    void setBusyTimeout(int milliseconds) { m_busyTimeout = milliseconds; }
    int busyTimeout() const { return m_busyTimeout; }

    // Opens the file named by databaseFileName(). A missing file, one that is
    // no database, or one that cannot be opened throws emb::Error; the
    // database then stays closed. Opening an open database does nothing.
    void open();
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    // Runs statements without parameters or results (several, separated by ";").
    void execute(const QString& sql);

    // Internal to the layer.
    sqlite3* handle() const { return m_handle; }
    void requireOpen() const;
    // Throws emb::Error with the connection's last message.
    [[noreturn]] void fail(int code) const;

private:
    QString m_databaseName;
    QString m_sessionName;
    QString m_fileName;
    bool m_exclusive = false;
    bool m_multiUser = true;
    int m_busyTimeout = 5000;
    sqlite3* m_handle = nullptr;
    int m_openStatements = 0;

    friend class Statement;
};

}  // namespace emb
