// The read-only dataset over a statement on the embedded database: rows of
// an SQLite file with fields typed from the columns, column types widened by
// the values they hold, parameters, and the errors of opening.
#include "platform/embedded/Query.h"
#include "platform/dataset/Field.h"
#include "platform/embedded/ColumnTypes.h"
#include "platform/embedded/Database.h"
#include "platform/system/DateTime.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using ds::FieldType;

// An open database in a fresh file.
std::unique_ptr<emb::Database> makeDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("kasse.abs");
    QFile file(path);
    file.open(QIODevice::WriteOnly);  // an empty file is a valid, empty database
    file.close();
    auto db = std::make_unique<emb::Database>();
    db->setDatabaseFileName(path);
    db->open();
    return db;
}

void fillCustomers(emb::Database& db)
{
    db.execute("create table KUNDEN (NR integer, NAME varchar(10), ORT text, UMSATZ decimal(15,2), RABATT real,"
               " AKTIV boolean, GEBOREN date, ANGELEGT datetime, BILD blob, NOTIZ)");
    db.execute("insert into KUNDEN values"
               " (1, 'Müller', 'Köln', 12.5, 0.1, 1, '1970-05-17', '2024-03-01 14:05:30', x'00ff', 'eins'),"
               " (2, 'Schulz', 'Bonn', null, null, 0, null, '2024-03-02T08:00', null, null),"
               " (3, 'Maier-Lüdenscheidt', 'Köln', 3, 2, 1, 2460370.5, null, null, 'drei')");
}

struct Def {
    QString name;
    FieldType type;
    int size;
    int decimals;
    friend bool operator==(const Def&, const Def&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Def& d)
    {
        return out << d.name.toStdString() << ":" << ds::FieldTypeName(d.type).toStdString() << "(" << d.size << ","
                   << d.decimals << ")";
    }
};

std::vector<Def> defsOf(const ds::DataSet& set)
{
    std::vector<Def> defs;
    for (int i = 0; i < set.FieldDefs().Count(); ++i) {
        const ds::FieldDef& d = set.FieldDefs().At(i);
        defs.push_back({d.name, d.type, d.size, d.decimals});
    }
    return defs;
}

}  // namespace

TEST(EmbeddedQuery, ReadsTheRowsWithFieldsTypedFromTheColumns)
{
    QTemporaryDir dir;
    auto db = makeDatabase(dir);
    fillCustomers(*db);
    emb::Query query(*db, "select * from KUNDEN order by NR");
    query.Open();

    EXPECT_EQ(defsOf(query), (std::vector<Def>{
                                 {"NR", FieldType::Integer, 0, 0},
                                 {"NAME", FieldType::String, 18, 0},  // declared 10, the longest value has 18
                                 {"ORT", FieldType::String, 4, 0},
                                 {"UMSATZ", FieldType::BCD, 0, 2},
                                 {"RABATT", FieldType::Float, 0, 0},
                                 {"AKTIV", FieldType::Boolean, 0, 0},
                                 {"GEBOREN", FieldType::Date, 0, 0},
                                 {"ANGELEGT", FieldType::DateTime, 0, 0},
                                 {"BILD", FieldType::Blob, 8, 0},
                                 {"NOTIZ", FieldType::String, 4, 0},  // no declared type: from the values
                             }));
    EXPECT_EQ(query.RecordCount(), 3);
    query.First();
    EXPECT_EQ(query.FieldByName("NAME").AsString(), "Müller");
    EXPECT_DOUBLE_EQ(query.FieldByName("UMSATZ").AsFloat(), 12.5);
    EXPECT_TRUE(query.FieldByName("AKTIV").AsBoolean());
    EXPECT_DOUBLE_EQ(query.FieldByName("GEBOREN").AsDateTime(), sys::encodeDate(1970, 5, 17));
    EXPECT_DOUBLE_EQ(query.FieldByName("ANGELEGT").AsDateTime(),
                     sys::encodeDate(2024, 3, 1) + sys::encodeTime(14, 5, 30, 0));
    EXPECT_EQ(query.FieldByName("BILD").AsBytes(), QByteArray("\x00\xff", 2));
    query.Next();
    EXPECT_TRUE(query.FieldByName("UMSATZ").IsNull());
    EXPECT_FALSE(query.FieldByName("AKTIV").AsBoolean());
    EXPECT_DOUBLE_EQ(query.FieldByName("ANGELEGT").AsDateTime(), sys::encodeDate(2024, 3, 2) + 8.0 / 24);
    query.Next();
    EXPECT_EQ(query.FieldByName("NAME").AsString(), "Maier-Lüdenscheidt");  // not cut to the declared 10
    EXPECT_DOUBLE_EQ(query.FieldByName("GEBOREN").AsDateTime(), sys::encodeDate(2024, 3, 1));  // a julian day

    // What the memory table underneath gives: searching, sorting; no writing.
    EXPECT_TRUE(query.Locate("ORT;AKTIV", QVariantList{"Bonn", false}, {}));
    EXPECT_EQ(query.FieldByName("NR").AsInteger(), 2);
    query.SortOn("NAME");
    query.First();
    EXPECT_EQ(query.FieldByName("NAME").AsString(), "Maier-Lüdenscheidt");
    EXPECT_THROW(query.Edit(), ds::Error);
    EXPECT_THROW(query.Append(), ds::Error);

    // The statement is finished: the database may close under the open dataset.
    EXPECT_NO_THROW(db->close());
    EXPECT_EQ(query.RecordCount(), 3);
}

TEST(EmbeddedQuery, ParametersAndReadingAgainAtEveryOpening)
{
    QTemporaryDir dir;
    auto db = makeDatabase(dir);
    fillCustomers(*db);
    emb::Query query(*db, "select NR, count(*) over () as ANZAHL, NAME || '!' as GRUSS from KUNDEN"
                          " where ORT = :ort or :ORT is null order by NR");
    query.Params().Add("ORT", QStringLiteral("Köln"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.FieldByName("ANZAHL").DataType(), FieldType::Integer);  // an expression: from the values
    EXPECT_EQ(query.FieldByName("GRUSS").AsString(), "Müller!");

    // The host's BeforeOpen may still set the parameters.
    query.Close();
    query.BeforeOpen = [](ds::DataSet& set) {
        static_cast<emb::Query&>(set).Params().ParamByName("ort").value = QStringLiteral("Bonn");
    };
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);

    // Every opening reads again; a null parameter here means every row.
    query.Close();
    query.BeforeOpen = nullptr;
    db->execute("insert into KUNDEN (NR, NAME, ORT) values (4, 'Neu', 'Köln')");
    query.Params().ParamByName("ORT").Clear();
    query.Open();
    EXPECT_EQ(query.RecordCount(), 4);
}

TEST(EmbeddedQuery, OpeningFailsAndTheDatasetStaysClosed)
{
    QTemporaryDir dir;
    auto db = makeDatabase(dir);
    fillCustomers(*db);
    emb::Database closed;
    const struct {
        const char* name;
        emb::Database* database;
        QString sql;
    } cases[] = {
        {"no database", nullptr, "select * from KUNDEN"},
        {"a closed database", &closed, "select * from KUNDEN"},
        {"no columns", db.get(), "delete from KUNDEN where NR = 0"},
        {"a statement the engine refuses", db.get(), "select * from FEHLT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emb::Query query;
        query.setDatabase(c.database);
        query.setSql(c.sql);
        EXPECT_THROW(query.Open(), emb::Error);
        EXPECT_FALSE(query.Active());
    }
}

TEST(EmbeddedColumnTypes, ValuesWidenTheDeclaredType)
{
    const qint64 big = 5'000'000'000;
    const struct {
        const char* declared;
        QVariantList values;  // as the engine gives them: qint64, double, QString, QByteArray, null
        FieldType type;
        int size = 0;
        int decimals = 0;
    } cases[] = {
        {"INTEGER", {qint64(1), QVariant()}, FieldType::Integer},
        {"INTEGER", {qint64(1), big}, FieldType::LargeInt},
        {"INTEGER", {qint64(1), 2.5}, FieldType::Float},
        {"int", {qint64(1), QString("abc")}, FieldType::String, 3},
        {"SMALLINT", {qint64(40000)}, FieldType::Integer},
        {"BIGINT", {qint64(1)}, FieldType::LargeInt},
        {"BOOLEAN", {qint64(0), qint64(1)}, FieldType::Boolean},
        {"BOOLEAN", {qint64(2)}, FieldType::Integer},
        {"NUMERIC(10,3)", {1.5}, FieldType::BCD, 0, 3},
        {"NUMERIC(10)", {qint64(7)}, FieldType::Integer},
        {"DOUBLE PRECISION", {qint64(7), QString("x")}, FieldType::String, 1},
        {"DATE", {QString("2024-03-01"), QString("kein Datum")}, FieldType::String, 10},
        {"TIME", {QString("14:05"), QString("14:05:30.250")}, FieldType::Time},
        {"TIMESTAMP", {QString("2024-03-01 14:05")}, FieldType::DateTime},
        {"VARCHAR(5)", {QString("längerer Text")}, FieldType::String, 13},
        {"CHAR(5)", {QVariant()}, FieldType::String, 5},
        {"TEXT", {QString("a"), QByteArray("\x00", 1)}, FieldType::Blob, 8},
        {"BLOB", {QString("a")}, FieldType::Blob, 8},
        {"", {}, FieldType::String, 1},
        {"", {1.5, qint64(2)}, FieldType::Float},
        {"", {QByteArray("b")}, FieldType::Blob, 8},
        {"GEOMETRY", {qint64(3)}, FieldType::Integer},  // an unknown name: from the values
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + QVariant(c.values).toString().toStdString());
        emb::ColumnTyping typing(QString::fromLatin1(c.declared));
        for (const QVariant& v : c.values)
            typing.see(v);
        const emb::ColumnType type = typing.type();
        EXPECT_EQ(ds::FieldTypeName(type.type), ds::FieldTypeName(c.type));
        EXPECT_EQ(type.size, c.size);
        EXPECT_EQ(type.decimals, c.decimals);
    }
}
