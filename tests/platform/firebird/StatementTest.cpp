/*
 * Runs fb::Statement against real databases: named parameters and their conversion, column
 * metadata and values, character sets and blobs, statement kinds, error codes and object lifetime.
 * Most tests take the connection and running transaction from the fixture, create tables through
 * ddl(), which commits separately, then prepare, assign parameters, execute and fetch. Two
 * parameterized suites feed tables of cases through one test body. The database is shared by a
 * suite, so tables need names that do not collide between its tests.
 */
#include "FbTestSupport.h"

#include <QDate>

namespace {

using fb::Statement;

// ---- dialect and named parameters

TEST_F(FbDialect1, DoubleQuotedTextIsALiteral)
{
    EXPECT_EQ(scalar(QStringLiteral("select \"abc\" from RDB$DATABASE")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(scalar(QStringLiteral("select 'x' || \"y\" from RDB$DATABASE")).toString(), QStringLiteral("xy"));
}

TEST_F(FbDialect3, DoubleQuotedTextIsAnIdentifier)
{
    try {
        // Preparation happens in the constructor, so the unknown column abc is reported before any
        // execute.
        Statement q(*connection, *transaction, QStringLiteral("select \"abc\" from RDB$DATABASE"));
        FAIL() << "prepared";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.sqlCode(), -206);
        EXPECT_TRUE(e.message().contains(QStringLiteral("abc"))) << e.message().toStdString();
    }
}

TEST_F(FbDialect1, RepeatedNamesTakeOneValue)
{
    // ddl() commits first because the insert is prepared in another transaction, which can use the
    // table only once it is committed.
    ddl(QStringLiteral("create table P1 (A integer, B varchar(20))"));
    Statement insert(*connection, *transaction, QStringLiteral("insert into P1 (A, B) values (:A, :B)"));
    for (int i = 1; i <= 5; ++i) {
        insert.param(QStringLiteral("A")).setInt(i);
        // Names match regardless of case: b reaches the :B of the statement.
        insert.param(QStringLiteral("b")).setString(QStringLiteral("row %1").arg(i));
        insert.execute();
    }
    // :V and :v share one value. With 2 assigned, the condition reads A = 2 or A = 2 + 2, so rows
    // 2 and 4 are found.
    Statement q(*connection, *transaction, QStringLiteral("select A from P1 where A = :V or A = :v + 2 order by A"));
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("V")});
    q.param(QStringLiteral("V")).setInt(2);
    q.execute();
    QList<int> found;
    while (q.fetch())
        found << q.asInt(0);
    EXPECT_EQ(found, (QList<int>{2, 4}));
}

TEST_F(FbDialect1, ColonInsideALiteralIsNoParameter)
{
    // The cast gives the server a type for the parameter; the :X inside the quotes remains text
    // and shows up in the result.
    Statement q(*connection, *transaction, QStringLiteral("select \"at 12:30 :X\" || cast(:Y as varchar(5)) from RDB$DATABASE"));
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("Y")});
    q.setParam(QStringLiteral("Y"), QStringLiteral("!"));
    ASSERT_TRUE(q.executeSingle());
    EXPECT_EQ(q.asString(0), QStringLiteral("at 12:30 :X!"));
}

TEST_F(FbDialect1, UnassignedAndNullParametersAreNull)
{
    ddl(QStringLiteral("create table P2 (A integer, B varchar(10))"));
    Statement insert(*connection, *transaction, QStringLiteral("insert into P2 (A, B) values (:A, :B)"));
    insert.param(QStringLiteral("A")).setInt(1);
    insert.execute();  // B never assigned
    // A null QString stands for an empty text here; SQL null has to be requested with setNull().
    insert.param(QStringLiteral("B")).setString(QString());
    insert.param(QStringLiteral("A")).setNull();
    insert.execute();  // A null, B an empty text
    // With nulls first, the row of the second insert comes ahead of the first one's.
    Statement q(*connection, *transaction, QStringLiteral("select A, B from P2 order by A nulls first"));
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_TRUE(q.isNull(0));
    EXPECT_FALSE(q.isNull(1));
    // The QVariant of an empty text is valid, while SQL null below comes back as an invalid one.
    EXPECT_EQ(q.value(1), QVariant(QString()));
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.asInt(0), 1);
    EXPECT_TRUE(q.isNull(1));
    EXPECT_FALSE(q.value(1).isValid());
    EXPECT_FALSE(q.fetch());
}

TEST_F(FbDialect1, UnknownNamesAreErrors)
{
    Statement q(*connection, *transaction, QStringLiteral("select 1 as ONE from RDB$DATABASE where 1 = :P"));
    EXPECT_THROW(q.param(QStringLiteral("Q")), fb::Error);
    q.setParam(QStringLiteral("P"), 1);
    ASSERT_TRUE(q.executeSingle());
    EXPECT_THROW(q.value(QStringLiteral("TWO")), fb::Error);
    // The query has one column, so index 1 is already out of range.
    EXPECT_THROW(q.value(1), fb::Error);
    EXPECT_EQ(q.columnIndex(QStringLiteral("TWO")), -1);
}

// ---- parameter conversion by the parameter's type

struct ParamCase {
    const char* name;
    const char* column;  // type of the target column
    QVariant value;
    // Dates and times are expected as doubles counting days, with the time of day as the fraction.
    QVariant expected;   // value() read back
};

// Dialect 3 is needed for these columns: in dialect 1 a DATE is a timestamp, and NUMERIC(18,4) is
// stored as a double.
class ParamConversion : public FbDialect3, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ParamConversion, AssignsByTheParametersType)
{
    const ParamCase& c = GetParam();
    // The case name also names the table, which keeps the cases apart in the database they share.
    const QString table = QStringLiteral("PC_") + QLatin1String(c.name);
    ddl(QStringLiteral("create table %1 (V %2)").arg(table, QLatin1String(c.column)));
    Statement insert(*connection, *transaction, QStringLiteral("insert into %1 (V) values (:V)").arg(table));
    // Conversion problems surface at assignment and server problems at execution, so both steps
    // are wrapped to report the message.
    FB_ASSERT_OK(insert.setParam(QStringLiteral("V"), c.value));
    FB_ASSERT_OK(insert.execute());
    QVariant back = scalar(QStringLiteral("select V from %1").arg(table));
    // A double read from a scaled column need not match the expected one bit for bit, hence the
    // tolerance.
    if (c.expected.typeId() == QMetaType::Double)
        EXPECT_NEAR(back.toDouble(), c.expected.toDouble(), 1e-9) << back.toString().toStdString();
    else
        EXPECT_EQ(back, c.expected) << back.toString().toStdString();
}

const ParamCase kParamCases[] = {
    {"TextToInteger", "integer", QStringLiteral("42"), 42},
    {"DoubleToIntegerRounds", "integer", 2.6, 3},
    {"IntegerToNumeric", "numeric(9,2)", 12, 12.0},
    {"DoubleToNumeric", "numeric(18,4)", 1.2345, 1.2345},
    {"TextToNumeric", "numeric(9,2)", QStringLiteral("-7.25"), -7.25},
    {"IntegerToText", "varchar(10)", 4711, QStringLiteral("4711")},
    {"BoolToSmallint", "smallint", true, 1},
    {"QDateToDate", "date", QDate(2024, 2, 29), sys::encodeDate(2024, 2, 29)},
    {"TDateTimeToTimestamp", "timestamp", sys::encodeDate(2024, 12, 31) + 0.5, sys::encodeDate(2024, 12, 31) + 0.5},
    {"QDateTimeToTimestamp", "timestamp", QDateTime(QDate(1999, 1, 2), QTime(3, 4, 5)),
     sys::encodeDate(1999, 1, 2) + sys::encodeTime(3, 4, 5, 0)},
    {"GermanTextToDate", "date", QStringLiteral("31.12.2024"), sys::encodeDate(2024, 12, 31)},
    {"TextToTime", "time", QStringLiteral("10:30:00"), sys::encodeTime(10, 30, 0, 0)},
    {"QTimeToTime", "time", QTime(23, 59, 59, 500), sys::encodeTime(23, 59, 59, 500)},
    {"DateBefore1899", "timestamp", QDateTime(QDate(1899, 12, 29), QTime(12, 0)), -1.5},
    {"BoolToBoolean", "boolean", true, true},
    {"UnsignedToBigint", "bigint", QVariant::fromValue<qulonglong>(9007199254740993ULL), qlonglong(9007199254740993LL)},
    {"CharToText", "varchar(5)", QVariant::fromValue('A'), QStringLiteral("A")},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParamConversion, ::testing::ValuesIn(kParamCases),
                         [](const ::testing::TestParamInfo<ParamCase>& info) { return std::string(info.param.name); });

TEST_F(FbDialect1, UnconvertibleValuesAreRejectedAtAssignment)
{
    // Comparing with an integer makes P an integer parameter, for which a list has no conversion.
    Statement q(*connection, *transaction, QStringLiteral("select 1 from RDB$DATABASE where 1 = :P"));
    EXPECT_THROW(q.setParam(QStringLiteral("P"), QVariantList{1, 2}), fb::Error);
    ddl(QStringLiteral("create table DT (D date)"));
    Statement insert(*connection, *transaction, QStringLiteral("insert into DT values (:D)"));
    // A double assigned to a date counts days; neither NaN nor 1e300 yields a day in the calendar,
    // and setParam() itself throws, with no execute needed.
    EXPECT_THROW(insert.setParam(QStringLiteral("D"), qQNaN()), fb::Error);
    EXPECT_THROW(insert.setParam(QStringLiteral("D"), 1e300), fb::Error);
}

// ---- result columns: type codes, scale, length, values

struct TypeCase {
    const char* name;
    int dialect;
    const char* column;
    const char* literal;  // value inserted
    int sqlType;
    // Zero or negative. For integer types the stored number times ten to this power is the value,
    // so -1234 with scale -2 means -12.34.
    int scale;
    int length;
    QVariant value;
    const char* text;  // asString()
};

// The dialect matters: numeric(15,2) in dialect 1 is a double that still reports scale -2. Char
// values keep their padding, so 'ab' in char(5) reads back with three blanks. As fractions of a
// day, 06:00 is 0.25, and 1899-12-30 is day 0.
const TypeCase kTypeCases[] = {
    {"Char", 3, "char(5)", "'ab'", fb::SqlText, 0, 5, QStringLiteral("ab   "), "ab   "},
    {"Varchar", 3, "varchar(10)", "'abc'", fb::SqlVarying, 0, 10, QStringLiteral("abc"), "abc"},
    {"Smallint", 3, "smallint", "-7", fb::SqlShort, 0, 2, -7, "-7"},
    {"Integer", 3, "integer", "123456", fb::SqlLong, 0, 4, 123456, "123456"},
    {"Bigint", 3, "bigint", "9007199254740993", fb::SqlInt64, 0, 8, qlonglong(9007199254740993LL), "9007199254740993"},
    {"NumericOnSmallint", 3, "numeric(4,2)", "-12.34", fb::SqlShort, -2, 2, -12.34, "-12.34"},
    {"NumericOnInteger", 3, "numeric(9,3)", "0.005", fb::SqlLong, -3, 4, 0.005, "0.005"},
    {"NumericOnBigint", 3, "numeric(18,4)", "-0.0001", fb::SqlInt64, -4, 8, -0.0001, "-0.0001"},
    {"Double", 3, "double precision", "1.5e10", fb::SqlDouble, 0, 8, 1.5e10, "15000000000"},
    {"Float", 3, "float", "0.25", fb::SqlFloat, 0, 4, 0.25, "0.25"},
    {"Timestamp", 3, "timestamp", "'2024-02-29 13:45:30'", fb::SqlTimestamp, 0, 8,
     sys::encodeDate(2024, 2, 29) + sys::encodeTime(13, 45, 30, 0), "2024-02-29 13:45:30"},
    {"Date", 3, "date", "'1899-12-30'", fb::SqlDate, 0, 4, 0.0, "1899-12-30"},
    {"Time", 3, "time", "'06:00:00'", fb::SqlTime, 0, 4, 0.25, "06:00:00"},
    {"Dialect1Date", 1, "date", "'31.12.2023 23:59:59'", fb::SqlTimestamp, 0, 8,
     sys::encodeDate(2023, 12, 31) + sys::encodeTime(23, 59, 59, 0), "2023-12-31 23:59:59"},
    {"Dialect1Numeric15", 1, "numeric(15,2)", "1234567890.12", fb::SqlDouble, -2, 8, 1234567890.12, "1234567890.12"},
    {"Dialect1Numeric9", 1, "numeric(9,2)", "-0.05", fb::SqlLong, -2, 4, -0.05, "-0.05"},
    {"Dialect1Numeric4", 1, "numeric(4,1)", "99.9", fb::SqlShort, -1, 2, 99.9, "99.9"},
};

// The dialect varies by case, so this suite keeps one database for each of the two instead of
// using FbTest, and the test picks between them.
class ColumnTypes : public ::testing::TestWithParam<TypeCase> {
protected:
    static void SetUpTestSuite()
    {
        s_d1 = new testdb::TestDatabase({demo::DemoSize::none(), false, 1});
        s_d3 = new testdb::TestDatabase({demo::DemoSize::none(), false, 3});
    }
    static void TearDownTestSuite()
    {
        delete s_d1;
        delete s_d3;
    }
    static inline testdb::TestDatabase* s_d1 = nullptr;
    static inline testdb::TestDatabase* s_d3 = nullptr;
};

TEST_P(ColumnTypes, ReportCodeScaleLengthAndValue)
{
    const TypeCase& c = GetParam();
    auto connection = (c.dialect == 1 ? s_d1 : s_d3)->connect();
    QString table = QStringLiteral("T_") + QLatin1String(c.name);
    fb::Transaction t(*connection, kWriteParams);
    t.start();
    connection->executeImmediate(t, QStringLiteral("create table %1 (V %2)").arg(table, QLatin1String(c.column)));
    // The table must be committed before the insert can use it; the same transaction object is
    // then started again.
    t.commit();
    t.start();
    connection->executeImmediate(t, QStringLiteral("insert into %1 values (%2)").arg(table, QLatin1String(c.literal)));
    Statement q(*connection, t, QStringLiteral("select V as ALIAS_V from %1").arg(table));
    ASSERT_TRUE(q.executeSingle());
    const fb::ColumnInfo& info = q.column(0);
    EXPECT_EQ(info.sqlType, c.sqlType);
    EXPECT_EQ(info.scale, c.scale);
    EXPECT_EQ(info.length, c.length);
    EXPECT_EQ(info.name, QStringLiteral("V"));
    EXPECT_EQ(info.alias, QStringLiteral("ALIAS_V"));
    // Unquoted identifiers are stored in upper case: T_Char becomes T_CHAR.
    EXPECT_EQ(info.relation, table.toUpper());
    EXPECT_TRUE(info.nullable);
    QVariant value = q.value(0);
    if (c.value.typeId() == QMetaType::Double) {
        // EXPECT_NEAR alone would accept an integer or text that converts to the number, so the
        // type is checked too.
        EXPECT_EQ(value.typeId(), QMetaType::Double);
        EXPECT_NEAR(value.toDouble(), c.value.toDouble(), 1e-9);
    } else {
        EXPECT_EQ(value, c.value);
    }
    // A column is found by its alias, whatever the case, and also by its name in the table.
    EXPECT_EQ(q.asString(QStringLiteral("alias_v")).toStdString(), c.text);
    EXPECT_EQ(q.asString(QStringLiteral("V")).toStdString(), c.text);
    t.rollback();
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnTypes, ::testing::ValuesIn(kTypeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST_F(FbDialect1, NotNullColumnsAndExpressions)
{
    ddl(QStringLiteral("create table NN (A integer not null, B varchar(5))"));
    // Column descriptions are available after preparation; the query is never executed.
    Statement q(*connection, *transaction, QStringLiteral("select A, B, A + 1, count(*) as N from NN group by A, B"));
    EXPECT_FALSE(q.column(0).nullable);
    EXPECT_TRUE(q.column(1).nullable);
    EXPECT_TRUE(q.column(2).relation.isEmpty());
    EXPECT_EQ(q.column(3).alias, QStringLiteral("N"));
    EXPECT_EQ(q.columnIndex(QStringLiteral("n")), 3);
}

// ---- WIN1252 texts and blobs

TEST_F(FbDialect1, Win1252TextsWithUmlauts)
{
    ddl(QStringLiteral("create table U (NAME varchar(20) character set WIN1252)"));
    const QString name = QStringLiteral("Größe Müller €");
    Statement insert(*connection, *transaction, QStringLiteral("insert into U values (:N)"));
    insert.setParam(QStringLiteral("N"), name);
    insert.execute();
    connection->executeImmediate(*transaction, QStringLiteral("insert into U values (\"Köln-Süd\")"));

    Statement q(*connection, *transaction,
                QStringLiteral("select NAME, octet_length(NAME), upper(NAME) from U where NAME = :N or NAME like \"Köln%\""
                               " order by NAME"));
    q.setParam(QStringLiteral("N"), name);
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.asString(0), name);
    // The name has 14 characters; in UTF-8 it would take 19 bytes.
    EXPECT_EQ(q.asInt(1), name.size());  // one byte per character: stored as WIN1252
    // WIN1252 has no capital ß, so upper() leaves it as it is.
    EXPECT_EQ(q.asString(2), QStringLiteral("GRÖßE MÜLLER €"));
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.asString(0), QStringLiteral("Köln-Süd"));
    EXPECT_FALSE(q.fetch());
}

TEST_F(FbDialect1, BlobsReadAndWrite)
{
    ddl(QStringLiteral("create table B (ID integer, MEMO blob sub_type 1, DATA blob sub_type 0)"));
    QString memo;
    for (int i = 0; i < 9000; ++i)
        memo += QStringLiteral("Zeile %1 mit Ümläuten\r\n").arg(i);  // well past one 32 KB segment
    QByteArray data;
    // 7 and 256 have no common factor, so the pattern runs through all byte values, zero included,
    // every 256 bytes. At 70000 bytes it exceeds the 65535 a single segment can hold.
    for (int i = 0; i < 70000; ++i)
        data.append(static_cast<char>(i * 7 % 256));

    Statement insert(*connection, *transaction, QStringLiteral("insert into B values (:ID, :MEMO, :DATA)"));
    insert.param(QStringLiteral("ID")).setInt(1);
    insert.param(QStringLiteral("MEMO")).setString(memo);
    insert.param(QStringLiteral("DATA")).setBytes(data);
    insert.execute();
    insert.param(QStringLiteral("ID")).setInt(2);
    insert.param(QStringLiteral("MEMO")).setString(QString());
    insert.param(QStringLiteral("DATA")).setNull();
    insert.execute();

    Statement q(*connection, *transaction, QStringLiteral("select MEMO, DATA, char_length(MEMO) from B order by ID"));
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.column(0).sqlType, fb::SqlBlob);
    EXPECT_EQ(q.column(0).subType, 1);
    EXPECT_EQ(q.column(1).subType, 0);
    EXPECT_EQ(q.value(0), QVariant(memo));
    EXPECT_EQ(q.value(1), QVariant(data));
    // The server's count of characters has to equal the length of the QString, with an umlaut
    // counting as one.
    EXPECT_EQ(q.asInt(2), memo.size());
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0), QVariant(QString()));
    EXPECT_FALSE(q.isNull(0));
    EXPECT_TRUE(q.isNull(1));
    EXPECT_TRUE(q.blobId(1).isNull());
}

// ---- statement kinds, procedures, one-row helpers

TEST_F(FbDialect1, StatementTypesTellQueriesFromCommands)
{
    ddl(QStringLiteral("create table K (A integer)"));
    // suspend is what lets SEL be read with select; EXE has none and is called with execute
    // procedure.
    ddl(QStringLiteral("create procedure SEL returns (X integer) as begin X = 1; suspend; end"));
    ddl(QStringLiteral("create procedure EXE (A integer) returns (X integer) as begin X = A * 2; end"));
    struct Expect {
        const char* sql;
        fb::StatementType type;
        bool query;
    } cases[] = {
        {"select A from K", fb::StatementType::Select, true},
        {"select X from SEL", fb::StatementType::Select, true},
        {"select A from K for update", fb::StatementType::SelectForUpdate, true},
        {"insert into K values (1)", fb::StatementType::Insert, false},
        {"update K set A = 2", fb::StatementType::Update, false},
        {"delete from K", fb::StatementType::Delete, false},
        {"execute procedure EXE 1", fb::StatementType::ExecProcedure, false},
        {"create table K2 (A integer)", fb::StatementType::Ddl, false},
    };
    // The statements are just prepared: no row is written or deleted, and K2 is never created.
    for (const Expect& e : cases) {
        Statement q(*connection, *transaction, QString::fromLatin1(e.sql));
        EXPECT_EQ(q.type(), e.type) << e.sql;
        EXPECT_EQ(q.isQuery(), e.query) << e.sql;
    }
}

TEST_F(FbDialect1, ExecuteProcedureYieldsItsOneRow)
{
    ddl(QStringLiteral("create procedure TWICE (A integer) returns (X integer, T varchar(10)) as "
                       "begin X = A * 2; T = \"ä\" || A; end"));
    Statement q(*connection, *transaction, QStringLiteral("execute procedure TWICE :A"));
    q.setParam(QStringLiteral("A"), 21);
    q.execute();
    // The single output row is handed out through fetch() like the row of a query; the next call
    // reports the end.
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.asInt(QStringLiteral("X")), 42);
    EXPECT_EQ(q.asString(QStringLiteral("T")), QStringLiteral("ä21"));
    EXPECT_FALSE(q.fetch());
}

TEST_F(FbDialect1, OneRowHelpersAndAffectedRows)
{
    ddl(QStringLiteral("create table R (A integer, B varchar(5))"));
    connection->executeImmediate(*transaction, QStringLiteral("insert into R values (1, \"a\")"));
    connection->executeImmediate(*transaction, QStringLiteral("insert into R values (2, \"b\")"));
    // With A = 1 the condition covers both rows. q below runs in the same transaction and so sees
    // the uncommitted change.
    Statement update(*connection, *transaction, QStringLiteral("update R set B = \"x\" where A >= :A"));
    update.setParam(QStringLiteral("A"), 1);
    update.execute();
    EXPECT_EQ(update.rowsAffected(), 2);

    Statement q(*connection, *transaction, QStringLiteral("select A, B from R where A = :A"));
    q.setParam(QStringLiteral("A"), 2);
    ASSERT_TRUE(q.executeSingle());
    // executeSingle() closes the cursor but keeps the row, so the values can still be read.
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.rowValues(), (QVariantList{2, QStringLiteral("x")}));
    q.setParam(QStringLiteral("A"), 3);
    EXPECT_FALSE(q.executeSingle());
    // Re-executing an open cursor closes it first.
    q.setParam(QStringLiteral("A"), 1);
    q.execute();
    // A was assigned once for both calls, so parameter values outlast an execution.
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.asInt(0), 1);
}

TEST_F(FbDialect1, ParamCheckOffLeavesPsqlVariables)
{
    // Built without SQL, because the constructor that takes SQL prepares at once and the check has
    // to be turned off before that.
    Statement q(*connection, *transaction);
    q.setParamCheck(false);
    q.prepare(QStringLiteral("execute block returns (X integer) as declare variable V integer = 5; "
                             "begin X = :V + 1; suspend; end"));
    EXPECT_TRUE(q.paramNames().isEmpty());
    // With the scan on, :V would have been taken for a parameter; as a PSQL variable it gives 5 +
    // 1 = 6.
    ASSERT_TRUE(q.executeSingle());
    EXPECT_EQ(q.asInt(0), 6);
}

// ---- errors

TEST_F(FbDialect1, ServerErrorsCarryEveryMessageLineAndCodes)
{
    try {
        Statement q(*connection, *transaction, QStringLiteral("selec 1 from RDB$DATABASE"));
        FAIL() << "prepared";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.sqlCode(), -104);
        EXPECT_EQ(e.statusCode(), 335544569L);  // isc_dsql_error
        EXPECT_TRUE(e.message().contains(QStringLiteral("Token unknown"))) << e.message().toStdString();
        // Two line breaks mean at least three lines, so more than the first message of the
        // server's list was taken over.
        EXPECT_GE(e.message().count(QLatin1Char('\n')), 2) << e.message().toStdString();
        EXPECT_STREQ(e.what(), e.message().toStdString().c_str());
    }
    ddl(QStringLiteral("create table E (A integer)"));
    ddl(QStringLiteral("create unique index E_A on E (A)"));
    connection->executeImmediate(*transaction, QStringLiteral("insert into E values (1)"));
    try {
        // The duplicate is seen although the first row is uncommitted, since both inserts belong
        // to one transaction.
        connection->executeImmediate(*transaction, QStringLiteral("insert into E values (1)"));
        FAIL() << "duplicate accepted";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_TRUE(e.message().contains(QStringLiteral("E_A"))) << e.message().toStdString();
    }
}

// A call of a declared function whose module is missing fails only when it
// runs, with the module error among the codes behind the first.
TEST_F(FbDialect1, MissingFunctionModuleIsNamedAmongTheCodes)
{
    ddl(QStringLiteral("DECLARE EXTERNAL FUNCTION NIX cstring(10) RETURNS cstring(10) free_it "
                       "ENTRY_POINT 'nix' module_name 'formwerk_gibt_es_nicht'"));
    try {
        Statement q(*connection, *transaction, QStringLiteral("select NIX('x') from RDB$DATABASE"));
        q.executeSingle();
        FAIL() << "the call ran";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.hasStatus(fb::kModuleNotFound)) << e.message().toStdString();
        // statusCode() gives the first code, and the module error stands further back; hasStatus()
        // finds it there.
        EXPECT_NE(e.statusCode(), fb::kModuleNotFound);
        EXPECT_EQ(e.statusCodes().value(0), e.statusCode());
        EXPECT_GE(e.statusCodes().size(), 2);
    }
}

// ---- lifetime

TEST_F(FbDialect1, DisconnectReleasesStatementsAndTransactions)
{
    Statement q(*connection, *transaction, QStringLiteral("select 1 from RDB$DATABASE"));
    // The cursor is left open on purpose here, so disconnect() has to end both statement and
    // transaction itself.
    q.execute();
    connection->disconnect();
    EXPECT_FALSE(transaction->isActive());
    EXPECT_FALSE(q.isPrepared());
    EXPECT_FALSE(q.fetch());
    connection->connect();
    // The objects are reused in order: connect, start the transaction, then prepare again, since
    // the earlier preparation is gone.
    transaction->start();
    q.prepare(QStringLiteral("select 2 from RDB$DATABASE"));
    ASSERT_TRUE(q.executeSingle());
    EXPECT_EQ(q.asInt(0), 2);
}

TEST_F(FbDialect1, ObjectsMayOutliveTheirConnection)
{
    // Held by pointer so that the test picks the order of destruction: transaction, connection,
    // statement.
    auto q = std::make_unique<Statement>(*connection, *transaction, QStringLiteral("select 1 from RDB$DATABASE"));
    q->execute();
    transaction.reset();  // rolls back; the statement forgets it
    EXPECT_EQ(q->transaction(), nullptr);
    // Execution needs a transaction, and the statement must report its loss instead of using the
    // destroyed object.
    EXPECT_THROW(q->execute(), fb::Error);
    connection.reset();
    q.reset();  // must not touch the destroyed connection
}

}  // namespace
