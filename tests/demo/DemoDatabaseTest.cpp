// The demo company database: its objects and the generated rows.
#include "ScriptRunner.h"
#include "common/TestSupport.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "testdb/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The database is shared by the whole suite, while each test gets its own connection and
// transaction. Tests must only read, or they would change what later tests count.
class DemoDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = new testdb::TestDatabase({demo::DemoSize::small()}); }
    static void TearDownTestSuite()
    {
        // By now every fixture object is gone, so no connection of a test is still open on the
        // database.
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override
    {
        connection = s_db->connect();
        transaction = std::make_unique<fb::Transaction>(*connection, QStringList{QStringLiteral("read_committed")});
        transaction->start();
    }
    // Runs a query that must yield a row and returns its columns by position. EXPECT is used
    // because ASSERT returns without a value and does not compile in a function with a result; the
    // failure shows the SQL.
    QVariantList row(const QString& sql)
    {
        fb::Statement q(*connection, *transaction, sql);
        EXPECT_TRUE(q.executeSingle()) << sql.toStdString();
        return q.rowValues();
    }

    static inline testdb::TestDatabase* s_db = nullptr;
    std::unique_ptr<fb::Connection> connection;
    // Declared after the connection so that it is destroyed first; a transaction must not outlive
    // the connection it runs on.
    std::unique_ptr<fb::Transaction> transaction;
};

TEST_F(DemoDatabase, GeneratedRowsOfTheSmallSize)
{
    // The same size that built the shared database, so the expected counts follow any change to
    // small(). The queries put strings in double quotes, which works in SQL dialect 1 only.
    demo::DemoSize size = demo::DemoSize::small();
    EXPECT_EQ(row(QStringLiteral("select count(*) from KUNDEN where SATZART = \"K\"")).value(0), size.customers);
    EXPECT_EQ(row(QStringLiteral("select count(*) from KUNDEN where SATZART = \"L\"")).value(0), size.suppliers);
    EXPECT_EQ(row(QStringLiteral("select count(*) from ARTIKEL")).value(0), size.articles);
    EXPECT_EQ(row(QStringLiteral("select count(*) from BELEG")).value(0), size.documents);
    // The concatenated key leaves out BELEGART, so the distinct count matches only while type and
    // number alone tell the documents apart.
    QVariantList positions =
        row(QStringLiteral("select count(*), max(POS), count(distinct BELEGTYP || BELEGNR) from BELEGPOS"));
    EXPECT_GE(positions.value(0).toInt(), size.documents);
    EXPECT_LE(positions.value(1).toInt(), size.maxPositions);
    // This also covers documents without positions, which the next query cannot catch: their sum
    // is null, the comparison is then unknown and the row is not counted. The limit of 0.011 lets
    // a rounding difference of one cent pass.
    EXPECT_EQ(positions.value(2), size.documents);
    // Every position belongs to a document, and its sum is the document's net amount.
    EXPECT_EQ(
        row(QStringLiteral("select count(*) from BELEG b where abs(b.NETTO - (select sum(p.BETRAG) from BELEGPOS p "
                           "where p.BELEGTYP = b.BELEGTYP and p.BELEGART = b.BELEGART and p.BELEGNR = b.BELEGNR)) "
                           "> 0.011"))
            .value(0),
        0);
    // A null AENDDATUM is accepted, because comparing it yields unknown.
    EXPECT_EQ(row(QStringLiteral("select count(*) from KUNDEN where CREATEBED is null or CREATEDATUM is null "
                                 "or AENDDATUM < CREATEDATUM"))
                  .value(0),
              0);
    // One hit is enough to show that umlauts survive the way from the generator into the database
    // and that the query text reaches it in a matching character set.
    EXPECT_GT(row(QStringLiteral("select count(*) from KUNDEN where NAME containing \"ü\" or ORT containing \"ü\" "
                                 "or STRASSE containing \"ß\""))
                  .value(0)
                  .toInt(),
              0);
}

TEST_F(DemoDatabase, CountersFollowTheGeneratedNumbers)
{
    // W3 holds a counter as text, and F2 names the field it numbers. The numbers here are
    // literals, so a change to the generator's number ranges has to be carried over by hand.
    EXPECT_EQ(
        row(QStringLiteral("select W3, F2 from ZAMDEF where Satzart = \"TI\" and Ind1 = \"KUNDEN\" and ind2 = \"K\"")),
        (QVariantList{QStringLiteral("10040"), QStringLiteral("NR")}));
    EXPECT_EQ(row(QStringLiteral("select max(NR) from KUNDEN where SATZART = \"L\"")).value(0), 70010);
    EXPECT_EQ(row(QStringLiteral("select W3 from ZAMDEF where Satzart = \"TI\" and Ind1 = \"ARTIKEL\"")).value(0),
              QStringLiteral("100030"));
    QVariantList invoices = row(QStringLiteral("select (select W3 from ZAMDEF where Ind1 = \"BELEG\" and ind2 = \"R\" "
                                               "and ind3 = \"VK\"), max(BELEGNR) from BELEG where BELEGTYP = \"R\""));
    // The counter equals the highest number in use, so it stores the last number given out, not
    // the next one. Both sides are compared as integers because leading zeros in the text would
    // not matter.
    EXPECT_EQ(invoices.value(0).toString().toInt(), invoices.value(1).toInt());
}

TEST_F(DemoDatabase, TablesHaveUniqueAscendingIndexesAndNoPrimaryKeys)
{
    // Firebird marks an ascending index with type 0 or null, hence the coalesce. Names are trimmed
    // because system tables pad them with blanks. Sorting by table alone gives a fixed order only
    // because each table has one such index.
    fb::Statement q(*connection, *transaction,
                    QStringLiteral("select trim(RDB$RELATION_NAME), trim(RDB$INDEX_NAME) from RDB$INDICES "
                                   "where RDB$UNIQUE_FLAG = 1 and coalesce(RDB$INDEX_TYPE, 0) = 0 "
                                   "and RDB$SYSTEM_FLAG = 0 order by 1"));
    q.execute();
    QStringList found;
    while (q.fetch())
        found << q.asString(0) + QLatin1Char('.') + q.asString(1);
    EXPECT_EQ(found, (QStringList{QStringLiteral("ARTIKEL.ARTIKEL_NR"), QStringLiteral("BELEG.BELEG_NR"),
                                  QStringLiteral("BELEGPOS.BELEGPOS_NR"), QStringLiteral("KUNDEN.KUNDEN_NR"),
                                  QStringLiteral("LOCKING.LOCKING_KEY"), QStringLiteral("ZAMDEF.ZAMDEF_KEY")}));
    EXPECT_EQ(row(QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_TYPE = "
                                 "\"PRIMARY KEY\""))
                  .value(0),
              0);
}

TEST_F(DemoDatabase, LockProcedureSignature)
{
    // Parameter type 0 is input and 1 is output, so the list shows the inputs first, each group in
    // declared order. Callers pass the inputs by position, which makes that order part of the
    // contract.
    fb::Statement q(*connection, *transaction,
                    QStringLiteral("select trim(RDB$PARAMETER_NAME), RDB$PARAMETER_TYPE from RDB$PROCEDURE_PARAMETERS "
                                   "where RDB$PROCEDURE_NAME = \"ZAM_LOCK20\" order by RDB$PARAMETER_TYPE, "
                                   "RDB$PARAMETER_NUMBER"));
    q.execute();
    QStringList names;
    while (q.fetch())
        names << q.asString(0) + QLatin1Char('/') + q.asString(1);
    EXPECT_EQ(names, (QStringList{"DATEI/0", "REFERENZ/0", "BEDIENER/0", "RECHNER/0", "DATUM/0", "MODUS/0", "ERRCODE/1",
                                  "ABEDIENER/1", "ARECHNER/1", "ADATUM/1"}));
    // The statement is not executed; its type and columns are read right after construction, so no
    // lock is touched.
    fb::Statement call(*connection, *transaction,
                       QStringLiteral("select * from ZAM_LOCK20 (\"X\", \"1\", \"A\", \"B\", null, \"0\")"));
    EXPECT_EQ(call.column(0).sqlType, fb::SqlLong);
    EXPECT_EQ(call.column(3).sqlType, fb::SqlTimestamp);
    EXPECT_EQ(call.type(), fb::StatementType::Select);
}

TEST(ScriptRunner, SplitsLikeIsql)
{
    // Semicolons inside comments, quotes and the procedure body must not split. The two SET TERM
    // lines only switch the terminator and are not returned, which leaves six statements, the last
    // one without a terminator.
    const QString script = QStringLiteral("SET SQL DIALECT 1;\n"
                                          "/* a ; in a comment */ create table A (X varchar(5) default \";\");\n"
                                          "-- line comment ;\n"
                                          "insert into A values ('it''s;');\n"
                                          "SET TERM ^ ;\n"
                                          "create procedure P as begin\n  exit;\nend^\n"
                                          "SET TERM ; ^\n"
                                          "commit;\n"
                                          "select 1 from A");
    QList<demo::ScriptStatement> statements = demo::splitScript(script);
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(statements.size(), 6);
    EXPECT_EQ(statements[0].text, QStringLiteral("SET SQL DIALECT 1"));
    EXPECT_EQ(statements[1].text, QStringLiteral("/* a ; in a comment */ create table A (X varchar(5) default \";\")"));
    EXPECT_EQ(statements[1].line, 2);
    EXPECT_EQ(statements[2].text, QStringLiteral("-- line comment ;\ninsert into A values ('it''s;')"));
    EXPECT_EQ(statements[3].text, QStringLiteral("create procedure P as begin\n  exit;\nend"));
    EXPECT_EQ(statements[3].line, 6);
    EXPECT_EQ(statements[4].text, QStringLiteral("commit"));
    EXPECT_EQ(statements[5].text, QStringLiteral("select 1 from A"));
}

TEST(ScriptRunner, ErrorsNameTheFileAndLine)
{
    // A database of its own, since the script's first statement succeeds and adds a table.
    testdb::TestDatabase db({demo::DemoSize::none(), false, 1});
    auto connection = db.connect();
    try {
        // A "%2" in the file name stays as it is.
        demo::runScript(*connection, QStringLiteral("create table OK1 (A integer);\n\ncreate tabel BAD (A integer);"),
                        QStringLiteral("broken%2.sql"));
        FAIL() << "ran";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("broken%2.sql:3: "))) << e.message().toStdString();
        // Firebird's code for a syntax error must still be there after the file and line were
        // added to the message.
        EXPECT_EQ(e.sqlCode(), -104);
    }
}

// The generator creates the database under the name it is given, whatever
// that name holds, and leaves no unfinished file behind.
TEST(DemoTool, CreatesTheNamedFile)
{
    QTemporaryDir dir;
    QProcess tool;
    tool.start(testsupport::binDir() + "/formwerk-demodb", {"--size", "none", dir.filePath("pct%4x.fdb")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // Comparing the whole listing catches both a wrongly expanded "%4" and any leftover file
    // beside the database.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pct%4x.fdb"});
}

}  // namespace
