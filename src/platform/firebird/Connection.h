#pragma once
// A connection (attachment) to a Firebird database.
//
// The database name decides the way in: a local file path opens through the
// embedded engine in this process; "host:path", "host/port:path" and the
// other remote forms go through a server. The character set ("lc_ctype",
// default WIN1252) decides how text is converted (Codec); the SQL dialect
// (1 or 3, default 1) is used for the attachment and for every statement
// prepared on it.
//
// Transactions and statements made on a connection register with it. When
// the connection is disconnected or destroyed, its statements are freed and
// its active transactions ended with their timeout action (roll-back unless
// set otherwise) before the attachment is closed.
//
// The password is kept in memory only for connecting; it is never written to
// a message or a log. UI thread only; objects are not copyable.

#include "platform/firebird/Codec.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fb {

class Transaction;
class Statement;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setDatabaseName(const QString& name) { m_databaseName = name; }
    QString databaseName() const { return m_databaseName; }
    void setUserName(const QString& name) { m_userName = name; }
    QString userName() const { return m_userName; }
    void setPassword(const QString& password) { m_password = password; }
    void setRole(const QString& role) { m_role = role; }
    void setCharacterSet(const QString& name);
    QString characterSet() const { return m_characterSet; }
    // 1 or 3; anything else throws fb::Error.
    void setDialect(int dialect);
    int dialect() const { return m_dialect; }
    // When set, the attachment switches the database's forced writes on or
    // off (owner or SYSDBA only). Test and demo databases run without.
    void setForcedWrites(std::optional<bool> on) { m_forcedWrites = on; }
    // How long connect() waits for a server's answer to the connection
    // request, in seconds (0: the client library's ConnectionTimeout, 180 s
    // unless configured). A server that does not answer in time gives
    // fb::Error; abortServerWait() (ServerWait.h) ends the wait at once.
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }
    int connectTimeout() const { return m_connectTimeout; }

    // Applies FIBPlus-style parameter lines ("lc_ctype=WIN1252",
    // "user_name=...", "password=...", "sql_role_name=...", "sql_dialect=3");
    // unknown lines throw fb::Error.
    void applyParams(const QStringList& lines);

    void connect();
    void disconnect();
    bool isConnected() const { return m_handle != 0; }

    // Creates the database named by databaseName() (the connection is
    // connected afterwards). Page size in bytes; the default character set
    // of the new database is characterSet().
    void createDatabase(int pageSize = 8192);
    // Drops the connected database (the connection is closed afterwards).
    void dropDatabase();

    // Runs one statement without parameters or result, e.g. DDL, in the
    // given transaction.
    void executeImmediate(Transaction& transaction, const QString& sql);

    // The server's version text (isc_info_firebird_version), e.g.
    // "LI-V3.0.11.33637 Firebird 3.0".
    QString serverVersion() const;

    const Codec& codec() const { return m_codec; }

    // Internal to the layer.
    unsigned int* handlePtr() { return &m_handle; }
    unsigned int handle() const { return m_handle; }
    void registerTransaction(Transaction* t);
    void unregisterTransaction(Transaction* t);
    void registerStatement(Statement* s);
    void unregisterStatement(Statement* s);
    const std::vector<Statement*>& statements() const { return m_statements; }
    void requireConnected() const;

private:
    QByteArray buildDpb() const;
    void releaseChildren();

    QString m_databaseName;
    QString m_userName = QStringLiteral("SYSDBA");
    QString m_password;
    QString m_role;
    QString m_characterSet = QStringLiteral("WIN1252");
    int m_dialect = 1;
    std::optional<bool> m_forcedWrites;
    int m_connectTimeout = 0;
    Codec m_codec;
    unsigned int m_handle = 0;
    std::vector<Transaction*> m_transactions;
    std::vector<Statement*> m_statements;
};

}  // namespace fb
