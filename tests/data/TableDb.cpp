/*
 * Provides the database that the table tests run on, with helpers to execute a statement or fetch
 * a single value. Each helper call runs in a transaction of its own and commits it, so the result
 * is visible to whatever starts afterwards. The suite creates one database with sample tables for
 * all its tests, and each test opens its own connection to it. A separate class sets up a second
 * database for column types that the first one does not use.
 */
#include "TableDb.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/system/DateTime.h"

namespace tabledb {

void Execute(fb::Connection& connection, const QString& sql, const QVariantList& values)
{
    fb::Transaction transaction(connection, {QStringLiteral("write")});
    transaction.start();
    // A statement without values is sent directly, which suits the CREATE statements. With values
    // it is prepared, and value number i is bound to the parameter P followed by i, so the SQL
    // text must use :P0, :P1 and so on.
    if (values.isEmpty()) {
        connection.executeImmediate(transaction, sql);
    } else {
        // The statement lives only in this block, so it is gone before the transaction it belongs
        // to is committed.
        fb::Statement statement(connection, transaction, sql);
        for (int i = 0; i < values.size(); ++i)
            statement.param(QStringLiteral("P%1").arg(i)).setValue(values[i]);
        statement.execute();
    }
    transaction.commit();
}

QVariant Scalar(fb::Connection& connection, const QString& sql, const QVariantList& values, bool* found)
{
    fb::Transaction transaction(connection, {QStringLiteral("read_committed")});
    transaction.start();
    fb::Statement statement(connection, transaction, sql);
    for (int i = 0; i < values.size(); ++i)
        statement.param(QStringLiteral("P%1").arg(i)).setValue(values[i]);
    const bool row = statement.executeSingle();
    // The value is fetched while the transaction is still open. A missing row and a null column
    // both give a null QVariant; only the found flag tells them apart.
    QVariant value = row ? statement.value(0) : QVariant();
    transaction.commit();
    if (found)
        *found = row;
    return value;
}

namespace {

void CreateTables(fb::Connection& c)
{
    Execute(c, "CREATE TABLE KUNDEN (SATZART VARCHAR(1), NR INTEGER NOT NULL, NAME VARCHAR(40), ORT VARCHAR(40), "
               "UMSATZ NUMERIC(9,2))");
    Execute(c, "CREATE UNIQUE ASC INDEX KUNDEN_NR ON KUNDEN (NR)");
    Execute(c, "CREATE ASC INDEX KUNDEN_NAME ON KUNDEN (NAME)");
    // The names include near matches such as "Meier", "Meister" and the lower-case "meiser".
    // Number 6 contains a quote, SQL words and ":X", which would upset code that pastes or scans
    // text in place of binding it. UMSATZ is not inserted and stays null.
    const QVariantList kunden[] = {
        {"K", 1, "Meier", "Lahr"},    {"K", 2, "Huber", "Kehl"}, {"L", 3, "Meister", "Lan"},
        {"K", 4, "meiser", "Lan"},    {"K", 5, "Abele", "Lahr"}, {"L", 6, "O\"Neil order by where :X", "Lahr"},
        {"K", 7, "Zander", "Achern"},
    };
    for (const QVariantList& row : kunden)
        Execute(c, "insert into KUNDEN (SATZART, NR, NAME, ORT) values (:P0, :P1, :P2, :P3)", row);

    // ARTIKEL has no index, so a table over it has to be told its key columns. The rows are the
    // same as those of the script tests' memory table.
    Execute(c, "CREATE TABLE ARTIKEL (NR INTEGER NOT NULL, POS INTEGER NOT NULL, NAME VARCHAR(20), "
               "PREIS DOUBLE PRECISION)");
    for (const QVariantList& row :
         {QVariantList{1, 1, "Schraube", 0.1}, QVariantList{1, 2, "Mutter", 0.05}, QVariantList{2, 1, "Nagel", 0.02}})
        Execute(c, "insert into ARTIKEL values (:P0, :P1, :P2, :P3)", row);

    Execute(c, "CREATE TABLE BELEG (BELEGNR INTEGER NOT NULL, KUNDENNR INTEGER, BETRAG DOUBLE PRECISION)");
    Execute(c, "CREATE UNIQUE ASC INDEX BELEG_NR ON BELEG (BELEGNR)");
    // Customer 1 has two documents, customers 2 and 7 one each, and the others none. BETRAG stays
    // null.
    for (auto [belegnr, kundennr] : QList<std::pair<int, int>>{{100, 1}, {101, 1}, {102, 2}, {103, 7}})
        Execute(c, "insert into BELEG (BELEGNR, KUNDENNR) values (:P0, :P1)", {belegnr, kundennr});

    // The indexes differ in uniqueness, direction and number of columns, and their names sort in
    // the order they are created. DESCONLY is the case where the only unique index is a descending
    // one.
    Execute(c, "CREATE TABLE IDXTEST (A INTEGER NOT NULL, B INTEGER NOT NULL, NAME VARCHAR(20))");
    Execute(c, "CREATE ASC INDEX AA_PLAIN ON IDXTEST (NAME)");
    Execute(c, "CREATE UNIQUE DESC INDEX BB_DESC ON IDXTEST (B)");
    Execute(c, "CREATE UNIQUE ASC INDEX MM_AB ON IDXTEST (A, B)");
    Execute(c, "CREATE UNIQUE ASC INDEX ZZ_NAME ON IDXTEST (NAME)");
    Execute(c, "CREATE TABLE DESCONLY (NR INTEGER NOT NULL)");
    Execute(c, "CREATE UNIQUE DESC INDEX DESCONLY_NR ON DESCONLY (NR)");

    Execute(c, "CREATE TABLE TYPEN (C CHAR(5), V VARCHAR(10), S SMALLINT, SN NUMERIC(4,1), I INTEGER, "
               "N2 NUMERIC(9,2), N6 NUMERIC(9,6), D DOUBLE PRECISION, F FLOAT, TS TIMESTAMP, "
               "M BLOB SUB_TYPE 1, B BLOB SUB_TYPE 0)");
    // The values follow the column order of the table, as no column list is given. The added 0.5
    // is half a day, so the timestamp is noon. The byte array is given its length explicitly.
    Execute(c, "insert into TYPEN values (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, :P10, :P11)",
            {"ab", "v", 1, 12.5, 2, 1234.56, 1.234567, 1.5, 2.5, sys::encodeDate(2003, 5, 12) + 0.5,
             "Zeile 1\r\nZeile 2", QByteArray("\x01\x02\x03", 3)});
}

}  // namespace

// The database is shared by the whole suite, so rows changed by one test are seen by the next. The
// connection used for the set-up closes at the end of this function.
void TableDbTest::SetUpTestSuite()
{
    s_db = new testdb::TestDatabase({demo::DemoSize::none(), false, 1});
    auto connection = s_db->connect();
    CreateTables(*connection);
}

void TableDbTest::TearDownTestSuite()
{
    delete s_db;
    s_db = nullptr;
}

void TableDbTest::SetUp()
{
    connection = s_db->connect();
}

void TableDbTest::TearDown()
{
    // The connection has to go before TearDownTestSuite deletes the database it is connected to.
    connection.reset();
}

QVariant TableDbTest::Scalar(const QString& sql)
{
    bool found = false;
    QVariant value = tabledb::Scalar(*connection, sql, {}, &found);
    // Hides the free function of the same name and reports a missing row as a test failure, so
    // that a null result here means a null column.
    EXPECT_TRUE(found) << sql.toStdString();
    return value;
}

// Passes 3 as the last database option where the suite passes 1, and uses BIGINT, TIME, DATE and
// BOOLEAN columns.
Dialect3Db::Dialect3Db() : db({demo::DemoSize::none(), false, 3})
{
    connection = db.connect();
    Execute(*connection, "CREATE TABLE TYPEN3 (L BIGINT, N18 NUMERIC(18,2), N18X NUMERIC(18,6), TM TIME, DA DATE, "
                         "BO BOOLEAN)");
    // 9007199254740993 is 2 to the power of 53 plus 1, which a double cannot hold; a detour
    // through one would turn it into ...992. The 0.75 is a fraction of a day, 18:00.
    Execute(*connection, "insert into TYPEN3 values (:P0, :P1, :P2, :P3, :P4, :P5)",
            {qint64(9007199254740993LL), 1.5, 2.5, 0.75, sys::encodeDate(2003, 5, 12), true});
}

}  // namespace tabledb
