/*
 * Runs transactions against a Firebird database and checks how each way of ending one, or of
 * setting it up, shows in the data and in the errors. A test creates its table through the
 * fixture's ddl, writes through a transaction, ends it in the way under test and then mostly
 * counts rows with countRows, which reads through a transaction of its own and so sees committed
 * work only. The fixture's transaction is already active when a test body begins; after a commit
 * or rollback it has to be started again before the next write.
 */
#include "FbTestSupport.h"

#include <QTest>

namespace {

using fb::Statement;
using fb::Transaction;

int countRows(fb::Connection& connection, const QString& table)
{
    // Without the word "write" this transaction is read-only. "rec_version" lets it read the last
    // committed version of a row that another transaction has changed but not yet committed, so
    // counting does not collide with open writers.
    Transaction t(connection, {QStringLiteral("read_committed"), QStringLiteral("rec_version")});
    t.start();
    Statement q(connection, t, QStringLiteral("select count(*) from ") + table);
    q.executeSingle();
    // q is destroyed before t, then t ends with its default action, a rollback, which costs
    // nothing after a mere read.
    return q.asInt(0);
}

TEST_F(FbDialect1, RollbackUndoesAndCommitKeeps)
{
    ddl(QStringLiteral("create table TR1 (A integer)"));
    connection->executeImmediate(*transaction, QStringLiteral("insert into TR1 values (1)"));
    // The table survives this rollback: the count expects 0 rows and not an error, so the create
    // was committed before.
    transaction->rollback();
    EXPECT_FALSE(transaction->isActive());
    EXPECT_EQ(countRows(*connection, QStringLiteral("TR1")), 0);

    transaction->start();
    connection->executeImmediate(*transaction, QStringLiteral("insert into TR1 values (2)"));
    transaction->commit();
    EXPECT_EQ(countRows(*connection, QStringLiteral("TR1")), 1);
}

TEST_F(FbDialect1, CommitRetainingKeepsTheTransactionAndItsCursor)
{
    ddl(QStringLiteral("create table TR2 (A integer)"));
    for (int i = 1; i <= 3; ++i)
        connection->executeImmediate(*transaction, QStringLiteral("insert into TR2 values (%1)").arg(i));
    Statement q(*connection, *transaction, QStringLiteral("select A from TR2 order by A"));
    q.execute();
    ASSERT_TRUE(q.fetch());
    // Commits the three rows but keeps the transaction context, so q stays open on row 1 and its
    // next fetch gives 2.
    transaction->commitRetaining();
    EXPECT_TRUE(transaction->isActive());
    EXPECT_EQ(countRows(*connection, QStringLiteral("TR2")), 3);  // visible to others
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.asInt(0), 2);
    transaction->commit();
    EXPECT_FALSE(q.fetch());  // the commit closed the cursor
}

TEST_F(FbDialect1, ReadOnlyUnlessWriteIsGiven)
{
    ddl(QStringLiteral("create table TR3 (A integer)"));
    Transaction readOnly(*connection, {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                       QStringLiteral("nowait")});
    EXPECT_TRUE(readOnly.isReadOnly());
    // With no words given at all the transaction may write; a list without "write" makes it
    // read-only.
    EXPECT_FALSE(Transaction(*connection).isReadOnly());
    readOnly.start();
    try {
        connection->executeImmediate(readOnly, QStringLiteral("insert into TR3 values (1)"));
        FAIL() << "insert in a read-only transaction";
    } catch (const fb::Error& e) {
        // -817 is Firebird's SQL code for a write tried in a read-only transaction.
        EXPECT_EQ(e.sqlCode(), -817);
    }
}

TEST_F(FbDialect1, ParameterWords)
{
    ddl(QStringLiteral("create table TRW (A integer)"));
    // Upper case, the ISC_TPB_ prefix and surrounding blanks must all be accepted.
    Transaction t(*connection, {QStringLiteral("ISC_TPB_WRITE"), QStringLiteral(" concurrency "),
                                QStringLiteral("wait")});
    EXPECT_NO_THROW(t.start());
    EXPECT_TRUE(t.isActive());
    EXPECT_FALSE(t.isReadOnly());
    // The prefixed word really asked for write access.
    FB_ASSERT_OK(connection->executeImmediate(t, QStringLiteral("insert into TRW values (1)")));
    // The words are checked by start(), not by the constructor, which is why only start() stands
    // in the try block.
    Transaction bad(*connection, {QStringLiteral("write"), QStringLiteral("autocommit")});
    try {
        bad.start();
        FAIL() << "unknown word accepted";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("autocommit")));
    }
    EXPECT_FALSE(bad.isActive());
}

TEST_F(FbDialect1, NowaitConflictsFailAtOnce)
{
    ddl(QStringLiteral("create table TR4 (A integer, B integer)"));
    connection->executeImmediate(*transaction, QStringLiteral("insert into TR4 values (1, 0)"));
    transaction->commit();

    auto other = s_db->connect();
    Transaction first(*connection, kWriteParams);
    Transaction second(*other, kWriteParams);
    first.start();
    second.start();
    // Leaves an uncommitted version of the row, which the second connection then runs into. Both
    // writers share one thread, so a second update that waited for the first would never return.
    connection->executeImmediate(first, QStringLiteral("update TR4 set B = 1 where A = 1"));
    try {
        other->executeImmediate(second, QStringLiteral("update TR4 set B = 2 where A = 1"));
        FAIL() << "second writer was not refused";
    } catch (const fb::Error& e) {
        // Firebird reports an update conflict under its deadlock status, with SQL code -913; the
        // message text tells the two apart.
        EXPECT_EQ(e.statusCode(), fb::kDeadlock) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("update conflicts with concurrent update")));
        EXPECT_EQ(e.sqlCode(), -913);
    }
    second.rollback();
    first.commit();
}

TEST_F(FbDialect1, TimeoutRollsBackAnIdleTransaction)
{
    ddl(QStringLiteral("create table TR5 (A integer)"));
    Transaction t(*connection, kWriteParams);
    EXPECT_EQ(t.timeoutAction(), fb::TransactionAction::Rollback);
    t.setTimeout(100);
    t.start();
    connection->executeImmediate(t, QStringLiteral("insert into TR5 values (1)"));
    EXPECT_TRUE(t.isActive());
    // Polls in steps of 20 ms for at most 5 seconds and stops as soon as the timeout has ended the
    // transaction.
    for (int waited = 0; waited < 5000 && t.isActive(); waited += 20)
        QTest::qWait(20);  // the timeout runs from the event loop
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(countRows(*connection, QStringLiteral("TR5")), 0);
}

TEST_F(FbDialect1, ActiveTransactionsEndWithTheirActionOnDestruction)
{
    ddl(QStringLiteral("create table TR6 (A integer)"));
    {
        Transaction t(*connection, kWriteParams);
        t.start();
        connection->executeImmediate(t, QStringLiteral("insert into TR6 values (1)"));
    }
    EXPECT_EQ(countRows(*connection, QStringLiteral("TR6")), 0);
    {
        Transaction t(*connection, kWriteParams);
        // The timeout action also decides what the destructor does with an active transaction:
        // rollback above, commit here, so only the row with 2 is counted.
        t.setTimeoutAction(fb::TransactionAction::Commit);
        t.start();
        connection->executeImmediate(t, QStringLiteral("insert into TR6 values (2)"));
    }
    EXPECT_EQ(countRows(*connection, QStringLiteral("TR6")), 1);
}

}  // namespace
