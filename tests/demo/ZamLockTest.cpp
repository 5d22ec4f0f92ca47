// ZAM_LOCK20 with two operators, each in a program (connection) of its own.
// Every scenario runs with both programs on the embedded engine and, with
// the test servers, with the second operator's program going through a server.
#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using testdb::Via;

// Codes as the tests show them: 0 done, 1 operator logged in at another computer, 2 session no
// longer valid, 3 held by someone else, 4 no such lock of this operator. The initial -1 remains if
// the procedure returns no row, so that cannot pass for success.
struct Answer {
    int code = -1;
    QString holder;
    QString computer;
    TDateTime since = 0;
};

// One program of the suite: its connection, its operator and computer, and
// the session start it keeps ("StartDatum"; 0 without a session).
class Program {
public:
    Program(const testdb::TestDatabase& db, Via via, const QString& op, const QString& computer)
        : m_connection(db.connect(via)), m_operator(op), m_computer(computer)
    {
    }

    // The call as the framework makes it: its own write transaction
    // ("read_committed", "nowait"), committed right after the first row.
    Answer call(const QString& datei, const QString& referenz, bool take)
    {
        // With "nowait" a conflict is answered at once. The tests run in one thread, so waiting
        // for another program's open transaction would never end. "rec_version" reads the last
        // committed state of a row that someone else is changing.
        fb::Transaction t(*m_connection, {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                          QStringLiteral("nowait"), QStringLiteral("write")});
        t.start();
        Answer answer = callIn(t, datei, referenz, take);
        // Other connections see the lock only from here on. The answer has already been copied out
        // of the statement.
        t.commit();
        return answer;
    }

    // Works in the caller's transaction and leaves the commit to the caller, so a test can hold a
    // lock that is taken but not yet visible to others.
    Answer callIn(fb::Transaction& t, const QString& datei, const QString& referenz, bool take)
    {
        // The mode is put into the SQL text, 1 to take and 0 to release; everything else goes in
        // as a parameter.
        fb::Statement q(*m_connection, t,
                        QStringLiteral("Select * from ZAM_LOCK20 (:Datei,:Referenz,:Bediener,:Rechner,:Datum,\"%1\") ")
                            .arg(take ? 1 : 0));
        q.param(QStringLiteral("Datei")).setString(datei);
        q.param(QStringLiteral("Referenz")).setString(referenz);
        q.param(QStringLiteral("Bediener")).setString(m_operator);
        q.param(QStringLiteral("Rechner")).setString(m_computer);
        // The kept session start goes along with every call. This is how the procedure can tell a
        // program whose session has since been replaced, and answer it with code 2.
        q.param(QStringLiteral("Datum")).setDateTime(m_start);
        Answer answer;
        if (q.executeSingle()) {
            answer.code = q.asInt(QStringLiteral("ErrCode"));
            answer.holder = q.asString(QStringLiteral("ABediener"));
            answer.computer = q.asString(QStringLiteral("ARechner"));
            answer.since = q.asDateTime(QStringLiteral("ADatum"));
        }
        return answer;
    }

    Answer lock(const QString& referenz) { return call(QStringLiteral("KUNDEN"), referenz, true); }
    Answer unlock(const QString& referenz) { return call(QStringLiteral("KUNDEN"), referenz, false); }

    // A login is a lock on the pseudo table "$BEDIENER$" with the operator as its reference.
    Answer logIn()
    {
        Answer a = call(QStringLiteral("$BEDIENER$"), m_operator, true);
        // With code 1 the time belongs to the session on the other computer. Keeping it would let
        // this program pass as part of that session.
        if (a.code == 0)
            m_start = a.since;
        return a;
    }

    // "Delete from Locking where Bediener = :Bediener ": logs the operator out everywhere.
    void logOutEverywhere()
    {
        // The delete takes the operator's row locks along with the session row. The kept start is
        // not reset, so a program that had a session goes on sending the old one.
        fb::Transaction t(*m_connection, {QStringLiteral("read_committed"), QStringLiteral("nowait"),
                                          QStringLiteral("write")});
        t.start();
        fb::Statement q(*m_connection, t, QStringLiteral("Delete from Locking where Bediener = :Bediener "));
        q.setParam(QStringLiteral("Bediener"), m_operator);
        q.execute();
        t.commit();
    }

    // Commits its change so that the other programs see it; used to make lock rows look older.
    void execute(const QString& sql)
    {
        fb::Transaction t(*m_connection, {QStringLiteral("write")});
        t.start();
        m_connection->executeImmediate(t, sql);
        t.commit();
    }

    fb::Connection& connection() { return *m_connection; }
    TDateTime start() const { return m_start; }

private:
    std::unique_ptr<fb::Connection> m_connection;
    QString m_operator;
    QString m_computer;
    TDateTime m_start = 0;
};

// Anna's program always uses the embedded engine, and the parameter decides how Bert's connects.
// Each test has a new database, so no lock carries over from one test to the next.
class ZamLock : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override
    {
        if (GetParam() != Via::Embedded)
            FW_REQUIRE_FB_SERVER();
        anna = std::make_unique<Program>(db, Via::Embedded, QStringLiteral("ANNA"), QStringLiteral("PC-ANNA"));
        bert = std::make_unique<Program>(db, GetParam(), QStringLiteral("BERT"), QStringLiteral("PC-BERT"));
    }

    // Declared first so that it is destroyed last, after both programs have closed their
    // connections.
    testdb::TestDatabase db;
    std::unique_ptr<Program> anna;
    std::unique_ptr<Program> bert;
};

// Nobody logs in here, so both programs send 0 as their session start and the locks stand on their
// own.
TEST_P(ZamLock, RowLocksWithoutSessions_Codes0_3_4)
{
    TDateTime before = sys::now() - 1.0 / 24;  // server clock vs. ours: allow an hour
    Answer taken = anna->lock(QStringLiteral("K10001"));
    EXPECT_EQ(taken.code, 0);
    EXPECT_GT(taken.since, before);

    Answer refused = bert->lock(QStringLiteral("K10001"));
    EXPECT_EQ(refused.code, 3);
    EXPECT_EQ(refused.holder, QStringLiteral("ANNA"));
    EXPECT_EQ(refused.computer, QStringLiteral("PC-ANNA"));
    // A refusal reports when the holder took the lock, not when the refused call was made.
    EXPECT_DOUBLE_EQ(refused.since, taken.since);

    EXPECT_EQ(anna->lock(QStringLiteral("K10001")).code, 0) << "the holder may lock again";
    EXPECT_EQ(bert->lock(QStringLiteral("K10002")).code, 0) << "other rows stay free";
    // Releasing gives 4 both for a lock of another operator and for one that does not exist; a
    // refused release leaves the lock in place.
    EXPECT_EQ(bert->unlock(QStringLiteral("K10001")).code, 4) << "not his lock";
    EXPECT_EQ(anna->unlock(QStringLiteral("K10001")).code, 0);
    EXPECT_EQ(anna->unlock(QStringLiteral("K10001")).code, 4) << "already released";
    EXPECT_EQ(bert->lock(QStringLiteral("K10001")).code, 0);
}

TEST_P(ZamLock, SecondLoginElsewhere_Code1_ThenLogoutMakesTheOldProgramCode2)
{
    Answer first = anna->logIn();
    ASSERT_EQ(first.code, 0);
    EXPECT_GT(anna->start(), 0);
    EXPECT_EQ(anna->lock(QStringLiteral("K1")).code, 0);

    // The same operator starts a program on Bert's computer.
    Program annaOnBertsPc(db, GetParam(), QStringLiteral("ANNA"), QStringLiteral("PC-BERT"));
    // The refusal names the computer and start of the existing session, which an operator needs to
    // decide whether to end it.
    Answer second = annaOnBertsPc.logIn();
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.holder, QStringLiteral("ANNA"));
    EXPECT_EQ(second.computer, QStringLiteral("PC-ANNA"));
    EXPECT_DOUBLE_EQ(second.since, first.since);

    // She answers Yes twice: logged out everywhere, then the retry succeeds.
    annaOnBertsPc.logOutEverywhere();
    Answer retry = annaOnBertsPc.logIn();
    EXPECT_EQ(retry.code, 0);
    EXPECT_EQ(annaOnBertsPc.lock(QStringLiteral("K1")).code, 0) << "the old program's row locks went with it";

    // The first program learns that its operator is no longer logged in.
    Answer gone = anna->lock(QStringLiteral("K2"));
    EXPECT_EQ(gone.code, 2);
    // The answer is 2 and not 4, although the lock on K1 now belongs to the new session: an
    // invalid session is reported before the lock itself is looked at.
    EXPECT_EQ(anna->unlock(QStringLiteral("K1")).code, 2);
}

TEST_P(ZamLock, SessionIsJoinedFromTheSameComputerAndReleased)
{
    Answer first = anna->logIn();
    ASSERT_EQ(first.code, 0);
    Program second(db, GetParam(), QStringLiteral("ANNA"), QStringLiteral("PC-ANNA"));
    Answer joined = second.logIn();
    EXPECT_EQ(joined.code, 0);
    // Joining returns the start of the existing session instead of a new one, so both programs
    // send the same value and count as one session.
    EXPECT_DOUBLE_EQ(joined.since, first.since);
    EXPECT_EQ(second.lock(QStringLiteral("K5")).code, 0);

    // The empty reference is enough to log out, since the operator is passed separately. The
    // second call finds no session and gives 4.
    EXPECT_EQ(anna->call(QStringLiteral("$BEDIENER$"), QString(), false).code, 0);
    EXPECT_EQ(anna->call(QStringLiteral("$BEDIENER$"), QString(), false).code, 4);
    // The lock was taken by the second program but released by the first one's logout, because it
    // belongs to the shared session.
    EXPECT_EQ(bert->lock(QStringLiteral("K5")).code, 0) << "released with the session";
}

TEST_P(ZamLock, ExpiredSessionsAndOldLocksAreTakenOver)
{
    ASSERT_EQ(anna->logIn().code, 0);
    EXPECT_EQ(anna->lock(QStringLiteral("K7")).code, 0);
    EXPECT_EQ(bert->lock(QStringLiteral("K8")).code, 0);  // no session: kept for 12 hours
    // Moves every row back by one whole day, well past the 12 hours that a lock without a session
    // is kept.
    anna->execute(QStringLiteral("update LOCKING set AKTIV = AKTIV - 1, GESPERRT = GESPERRT - 1"));

    Program annaElsewhere(db, GetParam(), QStringLiteral("ANNA"), QStringLiteral("PC-LAPTOP"));
    Answer moved = annaElsewhere.logIn();
    EXPECT_EQ(moved.code, 0) << "a session silent for a day has expired";
    // A new start shows that a session was created, not the old one joined. Anna's first program
    // therefore gets code 2 from now on, for other tables as well.
    EXPECT_GT(moved.since, anna->start());
    EXPECT_EQ(anna->lock(QStringLiteral("K9")).code, 2);
    EXPECT_EQ(bert->lock(QStringLiteral("K7")).code, 0) << "the expired session's lock went with it";
    EXPECT_EQ(anna->call(QStringLiteral("ARTIKEL"), QStringLiteral("1"), true).code, 2);

    // A third operator is needed because Bert, as the holder, would get K8 again whatever its age.
    Program carl(db, Via::Embedded, QStringLiteral("CARL"), QStringLiteral("PC-CARL"));
    EXPECT_EQ(carl.lock(QStringLiteral("K8")).code, 0) << "a day-old lock without a session is stale";
}

TEST_P(ZamLock, SimultaneousTakersGetCode3)
{
    // Kept open across Bert's attempt, so that his call meets a row that is written but not
    // committed.
    fb::Transaction open(anna->connection(), {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                              QStringLiteral("nowait"), QStringLiteral("write")});
    open.start();
    EXPECT_EQ(anna->callIn(open, QStringLiteral("KUNDEN"), QStringLiteral("K3"), true).code, 0);
    Answer loser = bert->lock(QStringLiteral("K3"));  // Anna has not committed yet
    EXPECT_EQ(loser.code, 3);
    // Bert's transaction cannot read the uncommitted row, so the refusal has no name to give.
    // After the commit the same call names Anna.
    EXPECT_TRUE(loser.holder.isEmpty());
    open.commit();
    Answer later = bert->lock(QStringLiteral("K3"));
    EXPECT_EQ(later.code, 3);
    EXPECT_EQ(later.holder, QStringLiteral("ANNA"));
}

TEST_P(ZamLock, OtherModesAreRefused)
{
    fb::Transaction t(anna->connection(), {QStringLiteral("write")});
    t.start();
    fb::Statement q(anna->connection(), t,
                    QStringLiteral("select ErrCode from ZAM_LOCK20 (\"KUNDEN\", \"K1\", \"ANNA\", \"PC\", null, \"2\")"));
    try {
        q.executeSingle();
        FAIL() << "mode 2 accepted";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ZAM_LOCK_MODUS"))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ZamLock, ::testing::Values(Via::Embedded, Via::Server),
                         [](const ::testing::TestParamInfo<Via>& info) {
                             // Every value other than Embedded gets the second name. A third Via
                             // in the list would need a name of its own, since googletest requires
                             // them to be unique.
                             return std::string(info.param == Via::Embedded ? "BothEmbedded" : "SecondThroughServer");
                         });

}  // namespace
