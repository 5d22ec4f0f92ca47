// The embedded database: opening only existing database files, statements
// with named parameters and the kinds their values bind as, and an exclusive
// lock between two connections.
#include "platform/embedded/Database.h"
#include "platform/embedded/Statement.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A database file with one table, made through the layer itself.
QString makeDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("kasse.abs");
    QFile file(path);
    file.open(QIODevice::WriteOnly);  // an empty file is a valid, empty database
    file.close();
    emb::Database db;
    db.setDatabaseFileName(path);
    db.open();
    db.execute("create table KUNDEN (NR integer primary key, NAME text, ORT text, UMSATZ real, BILD blob)");
    db.execute("insert into KUNDEN values (1, 'Müller', 'Köln', 12.5, x'00ff'), (2, 'Schulz', 'Bonn', null, null),"
               " (3, 'Maier', 'Köln', 3, null)");
    return path;
}

}  // namespace

TEST(EmbeddedDatabase, OpensOnlyExistingDatabaseFiles)
{
    QTemporaryDir dir;
    const QString good = makeDatabase(dir);
    QFile text(dir.filePath("notiz.abs"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Dies ist keine Datenbank, sondern ein Text, der lang genug ist, um einen Kopf zu haben.\n");
    text.close();

    const struct {
        const char* name;
        QString file;
        bool opens;
    } cases[] = {
        {"existing database", good, true}, {"missing file", dir.filePath("fehlt.abs"), false},
        {"folder", dir.path(), false},     {"text file", text.fileName(), false},
        {"no name", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emb::Database db;
        db.setDatabaseFileName(c.file);
        if (c.opens) {
            EXPECT_NO_THROW(db.open());
        } else {
            EXPECT_THROW(db.open(), emb::Error);
        }
        EXPECT_EQ(db.isOpen(), c.opens);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("fehlt.abs"))) << "opening must not create the file";
}

TEST(EmbeddedDatabase, NamedParametersAndTypedColumns)
{
    QTemporaryDir dir;
    emb::Database db;
    db.setDatabaseFileName(makeDatabase(dir));
    db.open();

    emb::Statement q(db, "select NR, NAME, UMSATZ, BILD from KUNDEN where ORT = :ort or NR = :Nr or NAME = :ORT "
                         "order by NR");
    EXPECT_EQ(q.paramNames(), QStringList({"ORT", "NR"}));
    q.setParam("ORT", QString::fromUtf8("Köln"));
    q.setParam("nr", 2);
    q.execute();
    QStringList rows;
    while (q.fetch())
        rows << QString("%1 %2 %3 %4 %5")
                    .arg(q.value(0).toLongLong())
                    .arg(q.value("name").toString())
                    .arg(q.value("UMSATZ").isValid() ? q.value("UMSATZ").toString() : "null")
                    .arg(q.value(3).typeId() == QMetaType::QByteArray ? q.value(3).toByteArray().toHex() : "-")
                    .arg(q.value(2).typeId() == QMetaType::Double ? "d" : "n");
    EXPECT_EQ(rows, QStringList({QString::fromUtf8("1 Müller 12.5 00ff d"), "2 Schulz null - n", "3 Maier 3 - d"}));
    EXPECT_FALSE(q.fetch());

    // Parameters keep their values for the next run until changed.
    q.setParam("ORT", "Bonn");
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toLongLong(), 2);
    EXPECT_FALSE(q.fetch());

    EXPECT_THROW(q.setParam("PLZ", 1), emb::Error);
    EXPECT_THROW(q.value("PLZ"), emb::Error);
    EXPECT_THROW(emb::Statement(db, "select * from LIEFERANTEN"), emb::Error);
    EXPECT_THROW(emb::Statement(db, "select 1; select 2"), emb::Error);

    emb::Statement update(db, "update KUNDEN set ORT = :ORT where ORT = 'Köln'");
    update.setParam("ORT", "Bonn");
    update.execute();
    EXPECT_EQ(update.rowsAffected(), 2);
    EXPECT_THROW(db.close(), emb::Error) << "statements are still prepared";
}

// Every integer type binds as an integer, whatever its width or sign.
TEST(EmbeddedDatabase, ParametersBindByTheValuesKind)
{
    QTemporaryDir dir;
    emb::Database db;
    db.setDatabaseFileName(makeDatabase(dir));
    db.open();
    emb::Statement q(db, "select typeof(:V), :V");

    const struct {
        const char* name;
        QVariant value;
        const char* kind;
        QVariant back;
    } cases[] = {
        {"int", 7, "integer", qint64(7)},
        {"unsigned long long", QVariant::fromValue<qulonglong>(8), "integer", qint64(8)},
        {"unsigned long", QVariant::fromValue<ulong>(9), "integer", qint64(9)},
        {"unsigned char", QVariant::fromValue<uchar>(200), "integer", qint64(200)},
        {"signed char", QVariant::fromValue<signed char>(-5), "integer", qint64(-5)},
        {"bool", true, "integer", qint64(1)},
        {"float", QVariant::fromValue(0.5f), "real", 0.5},
        {"double", 2.25, "real", 2.25},
        {"bytes", QByteArray("\x01\x02", 2), "blob", QByteArray("\x01\x02", 2)},
        {"text", QString::fromUtf8("Köln"), "text", QString::fromUtf8("Köln")},
        {"null", QVariant(), "null", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        q.setParam("V", c.value);
        q.execute();
        ASSERT_TRUE(q.fetch());
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.kind));
        EXPECT_EQ(q.value(1), c.back);
    }
}

TEST(EmbeddedDatabase, ExclusiveKeepsOthersOut)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);

    emb::Database owner;
    owner.setDatabaseFileName(path);
    owner.setExclusive(true);
    owner.open();
    owner.execute("update KUNDEN set ORT = 'Bonn' where NR = 1");  // takes the exclusive lock

    emb::Database other;
    other.setDatabaseFileName(path);
    other.setMultiUser(false);
    EXPECT_THROW(other.open(), emb::Error);
    EXPECT_FALSE(other.isOpen());

    owner.close();
    emb::Database later;
    later.setDatabaseFileName(path);
    later.setBusyTimeout(2000);
    later.open();
    emb::Statement q(later, "select ORT from KUNDEN where NR = 1");
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toString(), "Bonn");
}
