#pragma once
// Shared fixture of the fb tests: one empty database per suite and dialect,
// a fresh connection and an active read-committed write transaction per test.

#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

inline const QStringList kWriteParams = {QStringLiteral("write"), QStringLiteral("read_committed"),
                                         QStringLiteral("rec_version"), QStringLiteral("nowait")};

template <int Dialect>
class FbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = new testdb::TestDatabase({demo::DemoSize::none(), false, Dialect}); }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override
    {
        connection = s_db->connect();
        transaction = std::make_unique<fb::Transaction>(*connection, kWriteParams);
        transaction->start();
    }

    // Runs DDL in a transaction of its own and commits it.
    void ddl(const QString& sql)
    {
        fb::Transaction t(*connection, {QStringLiteral("write")});
        t.start();
        connection->executeImmediate(t, sql);
        t.commit();
    }

    // The first column of the first row of a query.
    QVariant scalar(const QString& sql)
    {
        fb::Statement q(*connection, *transaction, sql);
        EXPECT_TRUE(q.executeSingle()) << sql.toStdString();
        return q.value(0);
    }

    static inline testdb::TestDatabase* s_db = nullptr;
    std::unique_ptr<fb::Connection> connection;
    std::unique_ptr<fb::Transaction> transaction;
};

using FbDialect1 = FbTest<1>;
using FbDialect3 = FbTest<3>;

// Prints the server's message when a statement fails.
#define FB_ASSERT_OK(statement)                                                          \
    try {                                                                                \
        statement;                                                                       \
    } catch (const fb::Error& e) {                                                       \
        FAIL() << #statement << ": " << e.message().toStdString();                       \
    }
