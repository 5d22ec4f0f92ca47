// Row locks and operator sessions of TsTable through ZAM_LOCK20, with two
// operators at once: each has a program of its own (a connection and a
// table) and its own environment values, which are in force while that
// program acts.

#include "CompanyDb.h"

#include "platform/firebird/Error.h"
#include "platform/system/DateFormat.h"
#include "platform/system/Questions.h"

#include <QTimer>

using namespace ds;

namespace {

// Set as ProgTitle in the environment of both programs and expected again as the caption of the
// messages.
const QString kTitle = QStringLiteral("Warenwirtschaft");

// Two operators live in one process and share the one BasisDef. Anything that depends on who is
// acting therefore has to go through Run, otherwise it would happen under the name of whoever
// acted last.
class Program {
public:
    Program(const testdb::TestDatabase& db, const QString& bedProg, const QString& bedName, const QString& client)
        : connection(db.connect()), m_values{{"Bed_Prog", bedProg},
                                             {"BedName", bedName},
                                             {"ClientName", client},
                                             {"ProgTitle", kTitle},
                                             {"StartDatum", QString()}}
    {
        table.SetDatabase(connection.get());
        table.SetTablename("KUNDEN");
        table.SetKeyFields("NR");
        table.Satzarten().Add("SATZART", "K");
        // Run is usable here because the constructor body starts after the members are
        // initialised, m_values included, although it is declared last.
        Run([this] { table.Open(); });
    }

    // Runs Work as this operator: its values in the environment, the
    // session start it got kept afterwards.
    template <typename Work> void Run(Work work)
    {
        for (const auto& [name, value] : m_values)
            BasisDef->SetValue(name, value);
        work();
        // Logging in changes StartDatum, and the next Run of the other program overwrites it, so
        // it is saved at once. If the work throws, this line is skipped; the tests therefore catch
        // expected exceptions inside the work.
        m_values.last().second = BasisDef->GetValue("StartDatum");
    }
    bool LogIn()
    {
        // A session is a lock like that of a row, with $BEDIENER$ in place of the table name and
        // the operator's Bed_Prog value as the reference. That value must stay the first entry of
        // m_values.
        bool ok = false;
        Run([&] { ok = table.LockRecord("$BEDIENER$", m_values[0].second); });
        return ok;
    }
    void EditRow(int nr)
    {
        // A failed ASSERT inside the lambda leaves the lambda alone. The failure is recorded, but
        // the test goes on after EditRow.
        Run([&] {
            ASSERT_TRUE(table.Locate("NR", nr, {}));
            table.Edit();
        });
    }
    QString StartDatum() const { return m_values.last().second; }

    // Declared before the table so that it is destroyed after it: the table keeps a plain pointer
    // to this connection.
    std::unique_ptr<fb::Connection> connection;
    TsTable table;

private:
    // The order counts: LogIn takes the first entry, and Run and StartDatum take the last. Put new
    // values between them.
    QList<QPair<QString, QString>> m_values;
};

class TableLock : public companydb::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        for (const QVariantList& row : {QVariantList{4711, "Meier"}, QVariantList{4712, "Huber"}})
            Execute("insert into KUNDEN (SATZART, NR, NAME) values (\"K\", :P0, :P1)", row);
    }
    int Locks(const QString& referenz)
    {
        // Counts row locks of KUNDEN by reference, which is the record kind followed by the key:
        // row 4711 of kind K has K4711. Sessions have a different DATEI and are not counted.
        return Count("select count(*) from LOCKING where DATEI = \"KUNDEN\" and REFERENZ = :P0", {referenz});
    }
    QString SessionComputer(const QString& bedProg)
    {
        return Scalar("select RECHNER from LOCKING where DATEI = \"$BEDIENER$\" and REFERENZ = :P0", {bedProg})
            .toString();
    }
};

TEST_F(TableLock, TheSecondEditOfALockedRowIsRefusedNamingTheHolder)
{
    Program a(*db, "MEIER", "Hans Meier", "PC1");
    // A connection of its own and another operator, so this program meets the lock as a stranger
    // would.
    Program b(*db, "HUBER", "Eva Huber", "PC2");
    ASSERT_TRUE(a.LogIn());
    ASSERT_TRUE(b.LogIn());
    EXPECT_FALSE(a.StartDatum().isEmpty());

    a.EditRow(4711);
    EXPECT_EQ(a.table.LockReference(), "K4711");
    ASSERT_EQ(Locks("K4711"), 1);
    // The time of the lock is read from the database, since the warning must name that moment and
    // not the one of the refused edit.
    const TDateTime since =
        Scalar("select GESPERRT from LOCKING where REFERENZ = \"K4711\" and BEDIENER = \"MEIER\"").toDouble();

    sys::ScriptedQuestions questions;
    b.Run([&] {
        ASSERT_TRUE(b.table.Locate("NR", 4711, {}));
        // Abort and not Error: the user has already been told by the warning, which is checked
        // below. Catching it here also lets Run finish its work.
        EXPECT_THROW(b.table.Edit(), ds::Abort);
    });
    EXPECT_EQ(b.table.State(), DataSetState::Browse);
    EXPECT_EQ(b.table.FieldByName("NAME").AsString(), "Meier");
    EXPECT_EQ(Scalar("select NAME from KUNDEN where NR = 4711").toString(), "Meier");
    ASSERT_EQ(questions.messages().size(), 1u);
    const sys::Message& refused = questions.messages()[0];
    EXPECT_EQ(refused.kind, sys::MessageKind::Warning);
    EXPECT_EQ(refused.caption, kTitle);
    EXPECT_EQ(refused.text, QString("Der Datensatz KUNDEN/K4711 wird von Bediener MEIER \n\n\rauf dem Rechner PC1 "
                                    "\n\n\rseit %1 gesperrt")
                                .arg(sys::dateTimeToStr(since)));

    // Another row is free; the locked one is free again once A posted.
    b.EditRow(4712);
    b.Run([&] { b.table.Cancel(); });
    EXPECT_EQ(Locks("K4712"), 0);
    // B acted last, so BasisDef holds B's values at this point. Posting outside Run would try to
    // release A's lock in the name of B.
    a.Run([&] {
        a.table.FieldByName("NAME").SetValue("Meier neu");
        a.table.Post();
    });
    EXPECT_EQ(Locks("K4711"), 0);
    EXPECT_EQ(Scalar("select NAME from KUNDEN where NR = 4711").toString(), "Meier neu");
    b.EditRow(4711);
    EXPECT_EQ(b.table.State(), DataSetState::Edit);
    // The count is still 1, so the second attempt of B on the same row got its lock without a
    // further warning.
    EXPECT_EQ(questions.messages().size(), 1u);
}

// A lock belongs to one edit: Cancel removes it and empties the reference. The insert that follows
// takes no lock, and with an old reference left over it would try to release one that is gone and
// warn about it.
TEST_F(TableLock, ALockIsReleasedOnceByTheEndOfItsEdit)
{
    Program a(*db, "MEIER", "Hans Meier", "PC1");
    sys::ScriptedQuestions questions;
    a.EditRow(4711);
    a.Run([&] { a.table.Cancel(); });
    EXPECT_EQ(Locks("K4711"), 0);
    EXPECT_TRUE(a.table.LockReference().isEmpty());

    // An insert after the edit has nothing to release and warns of nothing.
    a.Run([&] {
        a.table.Append();
        a.table.FieldByName("NR").SetValue(4713);
        a.table.Post();
    });
    // The whole table is counted, not just this row. The program never logged in, so there is no
    // session entry either.
    EXPECT_EQ(Count("select count(*) from LOCKING"), 0);
    EXPECT_TRUE(questions.messages().empty());
}

TEST_F(TableLock, AnEmptyReferenceCallsNothingAndAMissingProcedureRefusesTheEdit)
{
    testdb::TestDatabase bare({demo::DemoSize::none(), false, 1});
    auto bareConnection = bare.connect();
    tabledb::Execute(*bareConnection, "CREATE TABLE T (NR INTEGER, NAME VARCHAR(10))");
    tabledb::Execute(*bareConnection, "insert into T values (1, \"eins\")");
    TsTable table;
    table.SetDatabase(bareConnection.get());
    table.SetTablename("T");
    table.Open();
    // The procedure does not exist in this database, so the plain false shows that it was not
    // called; the next line makes the call and fails.
    EXPECT_FALSE(table.UnlockRecord("T", ""));
    EXPECT_THROW(table.LockRecord("T", "1"), fb::Error);

    // No key columns and no record kinds: no reference, no lock, and the edit goes on.
    table.Edit();
    table.FieldByName("NAME").SetValue("zwei");
    table.Post();
    table.Close();

    // With a key column the row has a reference, so Edit now asks for a lock and hits the absent
    // procedure. It must refuse and stay in browsing, because going on would mean editing without
    // a lock.
    table.SetKeyFields("NR");
    table.Open();
    EXPECT_THROW(table.Edit(), fb::Error);
    EXPECT_EQ(table.State(), DataSetState::Browse);
}

// The answers are given in order, and their number is also the number of questions expected. The
// name becomes part of the test's name and has to stay free of spaces and punctuation.
struct SessionCase {
    const char* name;
    QList<int> answers;
    bool loggedIn;
};

class TableLockSession : public TableLock, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(TableLockSession, AnOperatorActiveElsewhereIsLoggedOutOnlyAfterTwoYes)
{
    const SessionCase& c = GetParam();
    Program first(*db, "MEIER", "Hans Meier", "PC1");
    ASSERT_TRUE(first.LogIn());
    first.EditRow(4711);
    // Read before the second login, because a login that succeeds replaces this entry, and the
    // question must name the start of the old session.
    const TDateTime start =
        Scalar("select SITZUNG from LOCKING where DATEI = \"$BEDIENER$\" and REFERENZ = \"MEIER\"").toDouble();

    // The same operator on another computer, which is what leads to the question; two different
    // operators can be logged in side by side.
    Program second(*db, "MEIER", "Hans Meier", "PC2");
    sys::ScriptedQuestions questions;
    for (int answer : c.answers)
        questions.answerMessage(answer);
    // Has to exist before the login, since a refusal asks the program to quit during that call.
    companydb::QuitWatch quit;
    EXPECT_EQ(second.LogIn(), c.loggedIn);

    ASSERT_EQ(questions.messages().size(), size_t(c.answers.size()));
    const sys::Message& asked = questions.messages()[0];
    EXPECT_EQ(asked.kind, sys::MessageKind::Confirmation);
    EXPECT_EQ(asked.defaultButton, sys::mrNo);
    EXPECT_EQ(asked.caption, kTitle);
    EXPECT_EQ(asked.text, QString("Anmeldung:\r\n\nDer Bediener Hans Meier ist seit %1 auf dem Rechner PC1 "
                                  "aktiv.\n\r\n\rSoll der Bediener abgemeldet werden ?")
                              .arg(sys::dateTimeToStr(start)));
    // The second question follows a yes to the first, so the case No has one message and the other
    // two have two.
    if (c.answers.size() > 1) {
        EXPECT_EQ(questions.messages()[1].text, "A C H T U N G ! ! !\r\n\nSind Sie wirklich sicher,\n\r\n\rdass der "
                                                "Bediener Hans Meier abgemeldet werden soll?");
    }
    // Being logged out costs the old session its row locks too, so the lock on K4711 goes along
    // with it. Any no leaves session and lock as they were and asks the second program, not the
    // first, to quit.
    if (c.loggedIn) {
        EXPECT_EQ(SessionComputer("MEIER"), "PC2");
        EXPECT_FALSE(second.StartDatum().isEmpty());
        EXPECT_EQ(Locks("K4711"), 0);
        EXPECT_EQ(quit.Requests(), 0);
    } else {
        EXPECT_EQ(SessionComputer("MEIER"), "PC1");
        EXPECT_EQ(Locks("K4711"), 1);
        EXPECT_EQ(quit.Requests(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, TableLockSession,
                         ::testing::Values(SessionCase{"YesYes", {sys::mrYes, sys::mrYes}, true},
                                           SessionCase{"YesNo", {sys::mrYes, sys::mrNo}, false},
                                           SessionCase{"No", {sys::mrNo}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableLock, AnOperatorWhoseSessionIsGoneIsToldSoAndTheProgramEnds)
{
    Program a(*db, "MEIER", "Hans Meier", "PC1");
    ASSERT_TRUE(a.LogIn());
    // Removes the session entry while the program still believes it is logged in. The next Edit
    // has to notice this before it takes a lock, which is why the table of locks is still empty at
    // the end.
    Execute("Delete from Locking where Bediener = \"MEIER\"");
    sys::ScriptedQuestions questions;
    companydb::QuitWatch quit;
    a.Run([&] {
        ASSERT_TRUE(a.table.Locate("NR", 4711, {}));
        EXPECT_THROW(a.table.Edit(), ds::Abort);
    });
    ASSERT_EQ(questions.messages().size(), 1u);
    EXPECT_EQ(questions.messages()[0].text,
              "Der Bediener MEIER ist nicht mehr eingeloggt!\n\n\rDas Programm wird jetzt beendet!");
    EXPECT_EQ(quit.Requests(), 1);
    EXPECT_EQ(Count("select count(*) from LOCKING"), 0);
}

TEST_F(TableLock, ALockThatVanishedIsReportedButThePostStands)
{
    Program a(*db, "MEIER", "Hans Meier", "PC1");
    a.EditRow(4711);
    // The program did not log in, so the one entry to delete is the lock of its own edit.
    Execute("delete from LOCKING");
    sys::ScriptedQuestions questions;
    a.Run([&] {
        a.table.FieldByName("NAME").SetValue("trotzdem");
        a.table.Post();
    });
    EXPECT_EQ(a.table.State(), DataSetState::Browse);
    EXPECT_EQ(Scalar("select NAME from KUNDEN where NR = 4711").toString(), "trotzdem");
    // The name is stored although the lock was gone, so the loss is reported as two messages and
    // does not undo the write.
    ASSERT_EQ(questions.messages().size(), 2u);
    EXPECT_EQ(questions.messages()[0].text,
              QString("Die Satzsperre KUNDEN/K4711 von Bediener MEIER \n\n\rauf dem Rechner PC1 ist nicht mehr "
                      "vorhanden"));
    EXPECT_EQ(questions.messages()[1].text, "Satzsperre nicht mehr vorhanden");
}

TEST(TerminateApplication, EndsTheRunningEventLoop)
{
    // The timer fires once the loop runs. Called directly before exec, the request to quit would
    // have no effect.
    QTimer::singleShot(0, [] { TerminateApplication(); });
    // A way out for the failing case: the loop ends after ten seconds with code 1, so the test
    // fails and does not hang.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

}  // namespace
