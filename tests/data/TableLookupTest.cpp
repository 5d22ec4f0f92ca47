// Lookups, the one-row statement and numbers drawn from the counters of
// ZAMDEF, against a real company database; two programs drawing at once.

#include "CompanyDb.h"

#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/system/DateTime.h"
#include "platform/system/Questions.h"

#include <QProcess>
#include <QSet>
#include <algorithm>
#include <iostream>

using namespace ds;

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// The table shows customers of kind K, rows 1 and 2, while row 3 of kind L lies outside its view.
// Their counter runs from 1000 to 1999 and stands on 1005, so the next number drawn is 1006.
class TableLookup : public companydb::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        for (const QVariantList& row :
             {QVariantList{"K", 1, "Meier"}, QVariantList{"K", 2, "Huber"}, QVariantList{"L", 3, "Lieferant"}})
            Execute("insert into KUNDEN (SATZART, NR, NAME) values (:P0, :P1, :P2)", row);
        SetCounter("1000", "1999", "1005");
        table.SetDatabase(connection.get());
        table.SetTablename("KUNDEN");
        table.Satzarten().Add("SATZART", "K");
        // Defaults for rows the table creates, written as field=value. \"now\" becomes the time of
        // creation, and the last entry has no equals sign, so it names no field and must not
        // disturb the others.
        table.SetDefaultfields({"ORT=Lahr", "ERSTKONTAKT=\"now\"", "ohne Gleichheitszeichen"});
        table.Open();
    }
    void TearDown() override
    {
        // The table is a member and lives on after TearDown, but it works on the base fixture's
        // connection, so it is closed while that is still there.
        table.Close();
        CompanyDbTest::TearDown();
    }
    void SetCounter(const QString& w1, const QString& w2, const QString& w3)
    {
        // W1 and W2 are the bounds of the range and W3 is the last number given out. They are
        // stored as text, so W3 can also be empty, which means that nothing was drawn yet.
        Execute("update ZAMDEF set W1 = :P0, W2 = :P1, W3 = :P2 where IND1 = \"KUNDEN\" and IND2 = \"K\"",
                {w1, w2, w3});
    }
    QString W3() { return Scalar("select W3 from ZAMDEF where IND1 = \"KUNDEN\" and IND2 = \"K\"").toString(); }
    int Customers() { return Count("select count(*) from KUNDEN where SATZART = \"K\""); }

    TsTable table;
};

// ---- the modes -------------------------------------------------------------------------------

struct ModeCase {
    const char* name;
    const char* mode;
    QVariant key;
    int startOn;         // the row the table stands on first
    // This shows where the answer comes from: if the row is already deleted in the database and
    // the lookup still says true, the row in memory was enough.
    bool goneBehind;     // the current row is deleted in the database before the lookup
    QList<int> answers;  // to "Neuen Datensatz anlegen?"
    bool result;
    int endOn;           // the row the table stands on afterwards
    int customersAfter;  // rows of kind K in the database afterwards
};

class TableLookupMode : public TableLookup, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TableLookupMode, AnswersAndPositionsAsTheModeSays)
{
    const ModeCase& c = GetParam();
    ASSERT_TRUE(table.Locate("NR", c.startOn, {}));
    if (c.goneBehind)
        Execute("delete from KUNDEN where NR = :P0", {c.startOn});
    sys::ScriptedQuestions questions;
    for (int answer : c.answers)
        questions.answerMessage(answer);

    const QVariant result = table.Lookup("NR", c.key, c.mode);
    // The type is checked as well as the value, because the modes of this test answer with a real
    // bool, even the one that is given names of result fields.
    EXPECT_EQ(result.typeId(), QMetaType::Bool);
    EXPECT_EQ(result.toBool(), c.result);
    EXPECT_EQ(table.FieldByName("NR").AsInteger(), c.endOn);
    EXPECT_EQ(Customers(), c.customersAfter);
    // As many questions as scripted answers: a case without answers must not ask anything.
    ASSERT_EQ(questions.messages().size(), size_t(c.answers.size()));
    if (!c.answers.isEmpty()) {
        EXPECT_EQ(questions.messages()[0].text, "Neuen Datensatz anlegen?");
        EXPECT_EQ(questions.messages()[0].kind, sys::MessageKind::Confirmation);
    }
}

// psFind looks at the current row alone and says false for row 2 while standing on row 1.
// psfindkey goes on to the database and moves there. psfindedit also offers to create what it
// cannot find. The case of the mode does not matter, and the text 2 matches the number 2. With an
// empty key the number is drawn: 1005 becomes 1006, and two customers become three.
INSTANTIATE_TEST_SUITE_P(
    Modes, TableLookupMode,
    ::testing::Values(ModeCase{"psFindOnTheRowReadsNothing", "psFind", 2, 2, true, {}, true, 2, 1},
                      ModeCase{"psFindElsewhere", "psFind", 2, 1, false, {}, false, 1, 2},
                      ModeCase{"psFindMissing", "psFind", 77, 1, false, {}, false, 1, 2},
                      ModeCase{"psfindkeyOnTheRowReadsNothing", "psfindkey", "2", 2, true, {}, true, 2, 1},
                      ModeCase{"psfindkeyInTheDatabase", "PSFINDKEY", 2, 1, false, {}, true, 2, 2},
                      ModeCase{"psfindkeyMissing", "psfindkey", 77, 1, false, {}, false, 1, 2},
                      ModeCase{"psFindEditOnTheRowReadsNothing", "psFindEdit", 2, 2, true, {}, true, 2, 1},
                      ModeCase{"psfindeditInTheDatabase", "psfindedit", 2, 1, false, {}, true, 2, 2},
                      ModeCase{"psfindeditMissingCreates", "psfindedit", 1500, 1, false, {sys::mrYes}, true, 1500, 3},
                      ModeCase{"psfindeditMissingDeclined", "psfindedit", 1500, 1, false, {sys::mrNo}, false, 1, 2},
                      ModeCase{"psfindeditEmptyDraws", "psfindedit", "", 1, false, {sys::mrYes}, true, 1006, 3},
                      ModeCase{"ResultFieldsReadAndSayNo", "NAME;ORT", 2, 2, false, {}, false, 2, 2},
                      ModeCase{"ResultFieldsElsewhere", "NAME", 2, 1, false, {}, false, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Two ways to a new key are compared. A key that was given, 1500, is used as it is and leaves the
// counter on 1005; an empty one is drawn from the counter and moves it to 1006.
TEST_F(TableLookup, ACreatedRowGetsItsKeyDefaultsAndKindAndLeavesTheCounter)
{
    sys::ScriptedQuestions questions;
    const TDateTime before = sys::now();
    ASSERT_TRUE(table.Lookup("NR", "1500", "psfindedit").toBool());
    EXPECT_EQ(table.FieldByName("NR").AsInteger(), 1500);
    EXPECT_EQ(Scalar("select SATZART from KUNDEN where NR = 1500").toString(), "K");
    EXPECT_EQ(Scalar("select ORT from KUNDEN where NR = 1500").toString(), "Lahr");
    // The default was the word now, so the stored time has to lie between the reading before the
    // lookup and the present, with a second of slack.
    const double contact = Scalar("select ERSTKONTAKT from KUNDEN where NR = 1500").toDouble();
    EXPECT_GE(contact, before - kSecond);
    EXPECT_LE(contact, sys::now() + kSecond);
    EXPECT_EQ(W3(), "1005");

    ASSERT_TRUE(table.Lookup("NR", "", "psfindedit").toBool());
    EXPECT_EQ(table.FieldByName("NR").AsInteger(), 1006);
    EXPECT_EQ(W3(), "1006");
}

TEST_F(TableLookup, WithoutTableNameOrKeyNoLookupIsPossible)
{
    TsTable plain;
    plain.SetDatabase(connection.get());
    plain.SetSQL({"select NR, NAME from KUNDEN"});
    plain.Open();
    sys::ScriptedQuestions questions;
    // A lookup that is not possible answers false and does not throw; the warning is the sole
    // difference from a row that was not found. With messages off that warning is dropped as well,
    // so the count stays at 1.
    EXPECT_EQ(plain.Lookup("NR", 1, "psfindkey"), QVariant(false));
    ASSERT_EQ(questions.messages().size(), 1u);
    EXPECT_EQ(questions.messages()[0].text, "Kein Lookup möglich !");
    EXPECT_EQ(questions.messages()[0].kind, sys::MessageKind::Warning);
    plain.SetShowMessages(false);
    EXPECT_EQ(plain.Lookup("NR", 1, "psfindkey"), QVariant(false));
    EXPECT_EQ(questions.messages().size(), 1u);
}

// ---- the one-row statement ------------------------------------------------------------------

TEST_F(TableLookup, ThePsSqlModeGivesTheFirstRowWithItsColumnNames)
{
    // The result is a flat list: the column names joined by semicolons first, then one value for
    // each column. The parameters come in the same shape, with the names before the value.
    EXPECT_EQ(table.Lookup("select NR, NAME from KUNDEN where NR = :NR", QVariantList{"NR", 2}, "psSQL"),
              QVariant(QVariantList{"NR;NAME", 2, "Huber"}));
    // The alias comes back in capitals because it was not quoted. The count is 3 and not 2, since
    // the record kind of the table is not applied to a statement of the caller's own.
    const QVariantList counted = table.Lookup("select count(*) anzahl from KUNDEN", QVariant(), "pssql").toList();
    ASSERT_EQ(counted.size(), 2);
    EXPECT_EQ(counted[0], "ANZAHL");
    EXPECT_EQ(counted[1].toInt(), 3);
    // No row gives an empty string and not an empty list, so callers have to test for that before
    // they take the result apart.
    EXPECT_EQ(table.Lookup("select NR from KUNDEN where NR = 99", QVariant(), "psSQL"), QVariant(QString()));
}

TEST_F(TableLookup, ExecQueryRowBindsByNameAndCommitsOrRollsBack)
{
    Execute("insert into ARTIKEL (NR, NAME, BILD) values (1, \"Bild\", :P0)", {QByteArray("abc")});
    QVariant row;
    // Values belong to names by position in the list, K to ART and 1 to NR, while the statement
    // uses them in the other order and in other spelling. An empty column appears as an invalid
    // QVariant, so the places of the values stay the same.
    table.ExecQueryRow("select NAME, ORT from KUNDEN where NR = :nr and SATZART = :Art", "ART;NR", QVariantList{"K", 1},
                       row);
    EXPECT_EQ(row, QVariant(QVariantList{"NAME;ORT", "Meier", QVariant()}));
    // The list has no value for :NR. This raises no error; it simply finds no row.
    table.ExecQueryRow("select NAME from KUNDEN where NR = :NR", "ANDERS", QVariantList{1}, row);
    EXPECT_EQ(row, QVariant(QString()));
    // Leading blanks and capitals must not keep the statement from being taken as a query. The
    // picture's bytes arrive as text.
    table.ExecQueryRow("  SELECT BILD from ARTIKEL", QString(), QVariant(), row);
    EXPECT_EQ(row, QVariant(QVariantList{"BILD", "abc"}));

    // A single parameter can be passed as a bare value, without a list. A statement that returns
    // no rows sets the result to an empty string.
    table.ExecQueryRow("update KUNDEN set ORT = :ORT where NR = 1", "ORT", "Kehl", row);
    EXPECT_EQ(row, QVariant(QString()));
    EXPECT_EQ(Scalar("select ORT from KUNDEN where NR = 1").toString(), "Kehl");

    // Number 2 is taken in kind K, so the unique index refuses the update. The statement after it
    // works, which shows that the failed one was rolled back and left nothing open.
    EXPECT_THROW(table.ExecQueryRow("update KUNDEN set NR = 2 where NR = 1", QString(), QVariant(), row), fb::Error);
    table.ExecQueryRow("update KUNDEN set ORT = \"Lahr\" where NR = 2", QString(), QVariant(), row);
    EXPECT_EQ(Scalar("select ORT from KUNDEN where NR = 2").toString(), "Lahr");
    EXPECT_EQ(Count("select count(*) from KUNDEN where NR = 1"), 1);
}

// ---- drawing numbers ------------------------------------------------------------------------

struct DrawCase {
    // A case sets the last number given out, passes a key or none, and names the key that is
    // inserted and the counter afterwards. An empty key means that the draw must be refused.
    const char* name;
    const char* w3;
    const char* given;
    const char* key;  // the key inserted; empty: none
    const char* w3After;
};

class TableDraw : public TableLookup, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(TableDraw, DrawsWithinTheRangeAndChecksAGivenKey)
{
    const DrawCase& c = GetParam();
    SetCounter("1000", "1999", c.w3);
    table.SetShowMessages(false);
    // The string goes both ways: it brings the wanted key and comes back with the number that was
    // used.
    QString value = c.given;
    if (*c.key) {
        EXPECT_TRUE(table.DrawNumber("NR", value));
        EXPECT_EQ(value, c.key);
        EXPECT_EQ(Count("select count(*) from KUNDEN where NR = :P0 and SATZART = \"K\"", {value.toInt()}), 1);
    } else {
        try {
            table.DrawNumber("NR", value);
            FAIL() << "a key outside the range";
        } catch (const ds::Error& error) {
            EXPECT_EQ(error.message(), "Kein Einfügen möglich");
        }
        // A refused draw leaves just the two rows of the fixture, and the counter check below
        // covers this case too.
        EXPECT_EQ(Customers(), 2);
    }
    EXPECT_EQ(W3(), c.w3After);
}

// The range is 1000 to 1999. From 1005 the next is 1006. From 1999 it would be 2000, so it starts
// over after 1000 with 1001, as it does from 17, which lies below the range, and from an empty
// counter. A given 1500 lies inside and is inserted without moving the counter; 5000 lies outside
// and is refused.
INSTANTIATE_TEST_SUITE_P(Counter, TableDraw,
                         ::testing::Values(DrawCase{"Next", "1005", "", "1006", "1006"},
                                           DrawCase{"PastTheEndStartsOver", "1999", "", "1001", "1001"},
                                           DrawCase{"BelowTheStart", "17", "", "1001", "1001"},
                                           DrawCase{"NoCounterYet", "", "", "1001", "1001"},
                                           DrawCase{"GivenInside", "1005", "1500", "1500", "1005"},
                                           DrawCase{"GivenOutside", "1005", "5000", "", "1005"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableLookup, DrawingRefusesWrongKeysAndAsksOnlyWhenCreationIsOn)
{
    table.SetShowMessages(false);
    QString value;
    // One field exists but cannot take drawn numbers, the other does not exist at all. Both are
    // refused with the same message, before a row or the counter is touched.
    for (const char* key : {"NAME", "GIBTSNICHT"}) {
        try {
            table.DrawNumber(key, value);
            FAIL() << key;
        } catch (const ds::Error& error) {
            EXPECT_EQ(error.message(), "KeyFields falsch");
        }
    }
    EXPECT_EQ(Customers(), 2);
    EXPECT_EQ(W3(), "1005");

    // The two counters show how far an insert gets: BeforeInsert runs even when creation is
    // switched off, AfterInsert does not.
    int before = 0, after = 0;
    table.BeforeInsert = [&](DataSet&) { ++before; };
    table.AfterInsert = [&](DataSet&) { ++after; };
    table.SetShowMessages(true);
    table.SetInsertOption(false);
    sys::ScriptedQuestions questions;
    // With messages on, the refusal is a warning and a result of false, not an exception.
    EXPECT_FALSE(table.DrawNumber("NR", value));
    ASSERT_EQ(questions.messages().size(), 1u);
    EXPECT_EQ(questions.messages()[0].text, "Kein Neuanlage möglich !");
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);

    table.SetInsertOption(true);
    EXPECT_TRUE(table.DrawNumber("NR", value));
    // The warning from before plus the question asked now; with creation and messages both on,
    // DrawNumber asks before it inserts.
    EXPECT_EQ(questions.messages().size(), 2u);
    EXPECT_EQ(after, 1);
}

TEST_F(TableLookup, WithoutACounterTheKeyIsInsertedAsGivenOrEmpty)
{
    table.Close();
    // Changed while the table is closed, so that the reopened table works with kind X, for which
    // the fixture sets up no counter.
    table.Satzarten().ParamByName("SATZART").value = "X";
    table.SetShowMessages(false);
    table.Open();
    QString value = "5";
    // Without a counter there is no range that a given key could lie in, so 5 is refused. An empty
    // key is accepted and the row is stored with number 0.
    EXPECT_THROW(table.DrawNumber("NR", value), ds::Error);
    value.clear();
    EXPECT_TRUE(table.DrawNumber("NR", value));
    EXPECT_EQ(Count("select count(*) from KUNDEN where SATZART = \"X\" and NR = 0"), 1);
}

TEST_F(TableLookup, RecordKindsWithQuotesSelectOnlyTheirOwnCounter)
{
    Execute("CREATE TABLE NOTIZ (ART VARCHAR(30), NR INTEGER NOT NULL)");
    Execute("CREATE UNIQUE ASC INDEX NOTIZ_NR ON NOTIZ (ART, NR)");
    // The kind contains a quote itself and is therefore passed as a value. Two counters with
    // different positions, 5 and 50, make it visible which one a draw has used.
    Execute("insert into ZAMDEF (SATZART, IND1, IND2, F2, W1, W2, W3) values (\"TI\", \"NOTIZ\", :P0, \"NR\", \"1\", "
            "\"99\", :P1)",
            {"A\"B", "5"});
    Execute("insert into ZAMDEF (SATZART, IND1, IND2, F2, W1, W2, W3) values (\"TI\", \"NOTIZ\", \"A\", \"NR\", \"1\", "
            "\"99\", \"50\")");
    auto w3 = [this](const QString& kind) {
        return Scalar("select W3 from ZAMDEF where IND1 = \"NOTIZ\" and IND2 = :P0", {kind}).toString();
    };
    // Pasted into quoted text, the second kind would read as ind2 = \"A\" or ind2 = \"A\" and draw
    // from the counter of A. Taken as a plain value it matches no counter, so its row gets number
    // 0 and A stays on 50.
    for (const QString& kind : {QString("A\"B"), QString("A\" or ind2 = \"A")}) {
        TsTable notes;
        notes.SetDatabase(connection.get());
        notes.SetTablename("NOTIZ");
        notes.Satzarten().Add("ART", kind);
        notes.SetShowMessages(false);
        notes.Open();
        QString value;
        EXPECT_TRUE(notes.DrawNumber("NR", value)) << kind.toStdString();
    }
    EXPECT_EQ(w3("A\"B"), "6");
    EXPECT_EQ(w3("A"), "50");
    EXPECT_EQ(Count("select count(*) from NOTIZ where ART = :P0 and NR = 6", {"A\"B"}), 1);
    EXPECT_EQ(Count("select count(*) from NOTIZ where ART = :P0 and NR = 0", {"A\" or ind2 = \"A"}), 1);
}

// ---- counter texts ----------------------------------------------------------------------------

TEST(IncText, CountsDigitsAndLettersWithCarry)
{
    // Counting starts at the last character and carries to the left. In A9Z the Z becomes A, the 9
    // becomes 0 and the A becomes B, which gives B0A. A carry past the front adds a character of
    // the same sort: 99 becomes 100 and ZZ becomes AAA. Capitals and small letters keep their
    // case, and an empty text starts with 1.
    const struct {
        const char* text;
        const char* next;
    } cases[] = {
        {"", "1"},    {"0999", "1000"}, {"A9Z", "B0A"}, {"ZZ", "AAA"},  {"99", "100"},   {"1005", "1006"},
        {"az", "ba"}, {"zz", "aaa"},    {"9", "10"},    {"Ab8", "Ab9"}, {"1-9", "2-01"}, {"-", "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TsTable::IncText(c.text), c.next) << c.text;
}

// ---- two programs at once ---------------------------------------------------------------------

TEST(TableDrawTogether, TwoProgramsNeverShareANumberNorLoseACounterStep)
{
    FW_REQUIRE_FB_SERVER();
    testdb::TestDatabase db;
    {
        // The block closes this connection before the programs start. With the counter on 1000 and
        // the end at 9999, up to 200 draws cannot reach the end and start over, so the numbers
        // must form one unbroken run from 1001.
        auto connection = db.connect();
        tabledb::Execute(*connection,
                         "update ZAMDEF set W1 = \"1000\", W2 = \"9999\", W3 = \"1000\" where IND1 = \"KUNDEN\" and "
                         "IND2 = \"K\"");
    }
    constexpr int kDraws = 100;
    QProcess programs[2];
    for (QProcess& program : programs) {
        // Error output is kept apart, because the lines of the normal output are read as results
        // further down.
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(DRAW_WORKER, {db.name(testdb::Via::Server), QString::number(kDraws)});
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    for (QProcess& program : programs) {
        // Waits for a whole line, since output may arrive in pieces. If nothing comes for 30
        // seconds the loop ends and the check below reports what the program wrote as errors.
        while (!program.canReadLine() && program.waitForReadyRead(30000)) {
        }
        ASSERT_EQ(program.readLine().trimmed(), "ready") << program.readAllStandardError().toStdString();
    }
    // Sent once both have said ready. Started one after the other without this signal, the first
    // could be finished before the second begins, and the two would never compete.
    for (QProcess& program : programs)
        program.write("go\n");

    QList<int> drawn;
    QStringList failures;
    for (QProcess& program : programs) {
        ASSERT_TRUE(program.waitForFinished(120000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
            // A line such as \"ok 1001\" is a number drawn; whatever else is not empty counts as a
            // failure and is examined below.
            if (line.startsWith("ok "))
                drawn << line.mid(3).toInt();
            else if (!line.isEmpty())
                failures << QString::fromUtf8(line);
        }
    }
    // A draw that found no free number in its tries reports the database's error.
    for (const QString& failure : failures)
        EXPECT_TRUE(failure.startsWith("error ") && failure.size() > 6) << failure.toStdString();
    // Failed draws are allowed, but at least one must have worked. With none, the comparisons
    // below would hold for empty lists and prove nothing.
    ASSERT_FALSE(drawn.isEmpty());
    std::cout << "[          ] " << drawn.size() << " of " << 2 * kDraws << " draws succeeded" << std::endl;

    auto connection = db.connect();
    fb::Transaction transaction(*connection, {QStringLiteral("read_committed")});
    transaction.start();
    // Sorted, so that the stored numbers can be compared directly with the sorted list of those
    // the programs reported.
    fb::Statement rows(*connection, transaction, "select NR from KUNDEN where SATZART = \"K\" order by NR");
    rows.execute();
    QList<int> stored;
    while (rows.fetch())
        stored << rows.asInt(0);
    fb::Statement counter(*connection, transaction, "select W3 from ZAMDEF where IND1 = \"KUNDEN\" and IND2 = \"K\"");
    ASSERT_TRUE(counter.executeSingle());
    const int w3 = counter.asString(0).toInt();
    transaction.commit();

    // Every number once, without gaps, and the counter on the last one.
    std::sort(drawn.begin(), drawn.end());
    // A set drops duplicates, so equal sizes mean that no number was handed out twice.
    EXPECT_EQ(QSet<int>(drawn.begin(), drawn.end()).size(), drawn.size());
    EXPECT_EQ(stored, drawn);
    QList<int> expected;
    // The run is as long as the number of successful draws. With 150 of them it is 1001 to 1150
    // and the counter must be on 1150, so a draw that failed may neither leave a gap nor move the
    // counter.
    for (int n = 1001; n <= 1000 + drawn.size(); ++n)
        expected << n;
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(w3, 1000 + drawn.size());
}

}  // namespace
