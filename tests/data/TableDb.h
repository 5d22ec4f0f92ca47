#pragma once
// A small company-like database for the TsTable tests: made once per test
// program (embedded Firebird, dialect 1, WIN1252) with a handful of tables
// and rows whose numbers the tests name.

#include "data/sTable.h"
#include "platform/firebird/Connection.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace tabledb {

// Runs DDL or a statement with positional values (":P0", ":P1", ...) and commits.
void Execute(fb::Connection& connection, const QString& sql, const QVariantList& values = {});
// The first column of the first row (null when there is none, and *found
// false); values bind :P0, :P1, ...
QVariant Scalar(fb::Connection& connection, const QString& sql, const QVariantList& values = {},
                bool* found = nullptr);

class TableDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    QVariant Scalar(const QString& sql);

    static inline testdb::TestDatabase* s_db = nullptr;
    std::unique_ptr<fb::Connection> connection;
};

// A dialect-3 database with one table of the types dialect 1 lacks.
struct Dialect3Db {
    Dialect3Db();
    testdb::TestDatabase db;
    std::unique_ptr<fb::Connection> connection;
};

} // namespace tabledb
