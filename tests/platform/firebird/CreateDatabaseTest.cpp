// Creating a database through the embedded engine: the file name, user name
// and password reach the statement as they are, whatever characters they
// hold (quotes, and "%" followed by digits).
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FbCreateDatabase, NamesAndPasswordsAreTakenLiterally)
{
    const struct {
        const char* name;
        QString file;
        QString user;
        QString password;
    } cases[] = {
        {"a percent sign and a digit in the file name", "pct%4x.fdb", "SYSDBA", "geheim"},
        {"the lowest placeholder in the file name", "a%1b%2.fdb", "SYSDBA", "geheim"},
        {"in the user name", "user.fdb", "PRUEF%1ER", "geheim"},
        {"in the password", "password.fdb", "SYSDBA", "p%1w%4"},
        {"quotes", "o'hara.fdb", "SYSDBA", "it's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory per case lets the listing below contain nothing but the new database.
        QTemporaryDir dir;
        const QString path = dir.filePath(c.file);
        fb::Connection connection;
        connection.setDatabaseName(path);
        connection.setUserName(c.user);
        connection.setPassword(c.password);
        ASSERT_NO_THROW(connection.createDatabase());
        ASSERT_TRUE(connection.isConnected());
        // Comparing the whole listing catches a changed name: if the %4 in pct%4x.fdb were
        // replaced by another value, the file would exist under a different name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.file});
        fb::Transaction t(connection, {"read_committed"});
        t.start();
        // Asking the server shows under which user the attachment runs; trim keeps padding out of
        // the comparison.
        fb::Statement q(connection, t, "select trim(current_user) from rdb$database");
        ASSERT_TRUE(q.executeSingle());
        EXPECT_EQ(q.asString(0), c.user);
        t.commit();
        // The drop comes after the commit, with t no longer active. q, t and connection are
        // destroyed at the end of the loop body, in that order, when the database is already gone.
        connection.dropDatabase();
    }
}
