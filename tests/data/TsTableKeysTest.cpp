// Paging of TsTable over order keys that are not unique or hold NULL:
// every row is reached once in both directions and by Locate, with a window
// far smaller than the table; Refresh keeps the cursor on its row; Locate
// compares several columns as one key.

#include "TableDb.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace ds;

namespace {

// The tables, made once per program:
//   NK      ID 1..1000; ORT NULL for ten rows (ID % 100 = 7), else one of seven
//           towns (groups of about 140); BETRAG NUMERIC(9,2) in 37 values
//   REF     NR 1..20000 (unique index), NAME in groups of 1 to 12 rows
//   LOC3    A "A0".."A2", B 0,10,..,40, C 0,3,6,9: every combination once; ID unique
class Keys : public tabledb::TableDbTest {
protected:
    static void SetUpTestSuite()
    {
        TableDbTest::SetUpTestSuite();
        auto c = s_db->connect();
        tabledb::Execute(*c, "CREATE TABLE NK (ID INTEGER NOT NULL, ORT VARCHAR(10), BETRAG NUMERIC(9,2))");
        tabledb::Execute(*c, "CREATE UNIQUE ASC INDEX NK_ID ON NK (ID)");
        tabledb::Execute(*c, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
                             "INSERT INTO NK VALUES (:I, IIF(MOD(:I, 100) = 7, NULL, \"O\" || MOD(:I * 13, 7)), "
                             "MOD(:I, 37) * 1.25); I = I + 1; END END");
        tabledb::Execute(*c, "CREATE TABLE REF (NR INTEGER NOT NULL, NAME VARCHAR(12), INFO VARCHAR(10))");
        tabledb::Execute(*c, "CREATE UNIQUE ASC INDEX REF_NR ON REF (NR)");
        // Names in groups of 1 to 12 rows: the group of row I ends where
        // its running count reaches a size that cycles through 1..12.
        tabledb::Execute(*c, "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE G INTEGER = 0; "
                             "DECLARE N INTEGER = 0; BEGIN WHILE (I <= 20000) DO BEGIN "
                             "INSERT INTO REF VALUES (:I, \"K\" || LPAD(:G, 6, \"0\"), \"\"); N = N + 1; "
                             "IF (N >= MOD(:G, 12) + 1) THEN BEGIN G = G + 1; N = 0; END I = I + 1; END END");
        tabledb::Execute(*c, "CREATE TABLE LOC3 (ID INTEGER NOT NULL, A VARCHAR(5), B INTEGER, C INTEGER)");
        tabledb::Execute(*c, "CREATE UNIQUE ASC INDEX LOC3_ID ON LOC3 (ID)");
        tabledb::Execute(*c, "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE A INTEGER = 0; DECLARE B INTEGER; "
                             "DECLARE C INTEGER; BEGIN WHILE (A < 3) DO BEGIN B = 0; WHILE (B < 5) DO BEGIN C = 0; "
                             "WHILE (C < 4) DO BEGIN INSERT INTO LOC3 VALUES (:I, \"A\" || :A, :B * 10, :C * 3); "
                             "I = I + 1; C = C + 1; END B = B + 1; END A = A + 1; END END");
    }

    std::unique_ptr<TsTable> Table(const QString& sql, int bufferchunks, const QString& tablename = {},
                                   const QString& keyFields = {})
    {
        auto table = std::make_unique<TsTable>();
        table->SetDatabase(connection.get());
        table->SetSQL({sql});
        table->SetTablename(tablename);
        table->SetKeyFields(keyFields);
        table->SetBufferchunks(bufferchunks);
        table->Open();
        return table;
    }

    // The values of the first column of a statement, in its order ("<null>" for NULL).
    QStringList Column(const QString& sql)
    {
        fb::Transaction transaction(*connection, {QStringLiteral("read_committed")});
        transaction.start();
        fb::Statement statement(*connection, transaction, sql);
        statement.execute();
        QStringList values;
        while (statement.fetch())
            values << (statement.isNull(0) ? QStringLiteral("<null>") : statement.value(0).toString());
        transaction.commit();
        return values;
    }
};

QString Text(const Field& field)
{
    return field.IsNull() ? QStringLiteral("<null>") : field.Value().toString();
}

struct Walk {
    QList<int> ids;
    QStringList keys;
};

Walk Forward(TsTable& table, const QString& keyField)
{
    Walk walk;
    for (table.First(); !table.Eof(); table.Next()) {
        walk.ids << table.FieldByName("ID").AsInteger();
        walk.keys << Text(table.FieldByName(keyField));
    }
    return walk;
}

Walk Backward(TsTable& table, const QString& keyField)
{
    Walk walk;
    for (table.Last(); !table.Bof(); table.Prior()) {
        walk.ids.prepend(table.FieldByName("ID").AsInteger());
        walk.keys.prepend(Text(table.FieldByName(keyField)));
    }
    return walk;
}

// Steps Steps rows in from one end, then back to that end; the rows seen on
// the way back.
QList<int> OutAndBack(TsTable& table, bool fromStart, int steps)
{
    fromStart ? table.First() : table.Last();
    for (int i = 0; i < steps; ++i)
        fromStart ? table.Next() : table.Prior();
    QList<int> seen;
    do {
        seen << table.FieldByName("ID").AsInteger();
        fromStart ? table.Prior() : table.Next();
    } while (!(fromStart ? table.Bof() : table.Eof()));
    return seen;
}

QSet<int> SetOf(const QList<int>& ids)
{
    return QSet<int>(ids.begin(), ids.end());
}

QSet<int> Range(int from, int to)
{
    QSet<int> ids;
    for (int i = from; i <= to; ++i)
        ids << i;
    return ids;
}

TEST_F(Keys, EveryRowIsReachedOnceInBothDirectionsWhateverTheOrderColumnsHold)
{
    struct Case {
        const char* order;  // ORDER BY of NK; its first column is checked against the server's order
        const char* keyFields;
        int bufferchunks;
    };
    const Case cases[] = {
        {"ORT, ID", "ID", 20},        // NULLs first, a unique key
        {"ORT desc, ID", "ID", 20},   // NULLs last
        {"ORT", "ID", 10},            // the key makes the groups unique
        {"ORT", "", 10},              // groups of 140 rows, ten times the window
        {"ORT desc", "", 10},         //
        {"BETRAG", "", 10},           // a fixed-point column, groups of 27
        {"BETRAG desc, ORT", "", 8},  //
    };
    for (const Case& c : cases) {
        const QString sql = QStringLiteral("select * from NK order by ") + c.order;
        SCOPED_TRACE(sql.toStdString() + " / key " + c.keyFields + " / " + std::to_string(c.bufferchunks));
        auto table = Table(sql, c.bufferchunks, c.keyFields[0] ? "NK" : "", c.keyFields);
        const QString keyField = QString(c.order).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(','));
        const QStringList serverKeys = Column("select " + keyField + " from NK order by " + c.order);

        const Walk forward = Forward(*table, keyField);
        EXPECT_EQ(forward.ids.size(), 1000);
        EXPECT_EQ(SetOf(forward.ids), Range(1, 1000));
        EXPECT_EQ(forward.keys, serverKeys);
        const Walk backward = Backward(*table, keyField);
        EXPECT_EQ(backward.ids.size(), 1000);
        EXPECT_EQ(SetOf(backward.ids), Range(1, 1000));
        EXPECT_EQ(backward.keys, serverKeys);

        // Turning round in the middle reads before and after windows whose
        // edge groups are cut.
        const QList<int> back = OutAndBack(*table, true, 450);
        EXPECT_EQ(back.size(), 451);
        EXPECT_EQ(SetOf(back), SetOf(forward.ids.mid(0, 451)));
        const QList<int> forth = OutAndBack(*table, false, 450);
        EXPECT_EQ(forth.size(), 451);
        EXPECT_EQ(SetOf(forth), SetOf(backward.ids.mid(549)));
    }
}

TEST_F(Keys, LocateReachesRowsWhoseKeyIsNull)
{
    auto table = Table("select * from NK order by ORT, ID", 10, "NK", "ID");
    EXPECT_TRUE(table->Locate("ORT;ID", QVariantList{QVariant(), 507}, {}));
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 507);
    EXPECT_TRUE(table->FieldByName("ORT").IsNull());
    table->Next();
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 607);
    table->Prior();
    table->Prior();
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 407);

    EXPECT_TRUE(table->Locate("ORT", QVariant(), {}));  // a NULL row, the first in the order
    EXPECT_TRUE(table->FieldByName("ORT").IsNull());
    EXPECT_EQ(table->FieldByName("ID").AsInteger() % 100, 7);
    table->Prior();
    EXPECT_TRUE(table->Bof());
}

TEST_F(Keys, LocateComparesSeveralColumnsAsOneKey)
{
    struct Case {
        const char* order;  // the table's order before locating
        const char* fields;
        QVariantList values;
        bool exact;
        const char* landsOn;  // the located columns of the row the table stands on afterwards
    };
    const Case cases[] = {
        {"ID", "A;B", {"A1", 40}, true, "A1/40"},           // the largest B of a group: not its first row
        {"ID", "A;B", {"A1", 35}, false, "A1/40"},          // between two keys of the second column
        {"ID", "A;B", {"A1", 45}, false, "A2/0"},           // past the group's last row: the next group
        {"ID", "A;B;C", {"A0", 20, 6}, true, "A0/20/6"},    // three columns
        {"ID", "A;B;C", {"A0", 20, 7}, false, "A0/20/9"},   //
        {"ID", "A;B;C", {"A0", 20, 10}, false, "A0/30/0"},  //
        {"ID", "A;B", {"A2", 99}, false, "A2/40"},          // past the last key: the last row
        // Located columns keep their direction in the table's order.
        {"A desc, B desc", "A;B", {"A1", 40}, true, "A1/40"},
        {"A desc, B desc", "A;B", {"A1", 25}, false, "A1/20"},
        {"A desc, B desc", "A;B", {"A1", -5}, false, "A0/40"},
        {"A, B desc, C desc", "A;B;C", {"A1", 20, 4}, false, "A1/20/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " / " + c.fields + " " +
                     QVariant(c.values).toStringList().join(',').toStdString());
        auto table = Table(QStringLiteral("select * from LOC3 order by ") + c.order, 6, "LOC3", "ID");
        EXPECT_EQ(table->Locate(c.fields, c.values, {}), c.exact);
        QStringList at;
        for (const QString& field : QString(c.fields).split(';'))
            at << table->FieldByName(field).AsString();
        EXPECT_EQ(at.join('/'), c.landsOn);
    }
}

TEST_F(Keys, RefreshKeepsTheCursorOnItsRowAndShowsTheChanges)
{
    struct Case {
        const char* sql;
        const char* tablename;
        const char* keyFields;
        int bufferchunks;
        bool unique;  // the order tells every row apart, so its neighbours are fixed too
    };
    const Case cases[] = {
        {"select NR, NR as ID, NAME, INFO from REF order by NAME, NR", "", "", 50, true},
        {"select NR, NR as ID, NAME, INFO from REF order by NAME", "REF", "NR", 50, false},  // known by key
        {"select NR, NR as ID, NAME, INFO from REF order by NAME", "", "", 50, false},       // groups of up to 12 rows
        {"select NR, NR as ID, NAME, INFO from REF order by NAME", "", "", 5, false},        // larger than the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + std::to_string(c.bufferchunks));
        auto positioned = [&] {
            auto table = Table(c.sql, c.bufferchunks, c.tablename, c.keyFields);
            table->First();
            table->MoveBy(12345);
            return table;
        };
        // Two tables on the same row: one steps on forward, the other backward.
        auto forward = positioned();
        auto backward = positioned();
        const int id = forward->FieldByName("ID").AsInteger();
        forward->Prior();
        const int before = forward->FieldByName("ID").AsInteger();
        forward->MoveBy(2);
        const int after = forward->FieldByName("ID").AsInteger();
        forward->Prior();

        // A row without a key is told apart by its values: there the change
        // goes to another row of the window.
        const bool keyed = c.unique || c.keyFields[0];
        const int changed = keyed ? id : after;
        tabledb::Execute(*connection, "update REF set INFO = \"neu\" where NR = :P0", {changed});
        forward->Refresh();
        backward->Refresh();
        EXPECT_EQ(forward->FieldByName("ID").AsInteger(), id);
        EXPECT_EQ(backward->FieldByName("ID").AsInteger(), id);
        if (keyed) {
            EXPECT_EQ(forward->FieldByName("INFO").AsString(), "neu");
        }
        if (c.unique) {
            forward->Next();
            EXPECT_EQ(forward->FieldByName("ID").AsInteger(), after);
            forward->MoveBy(-2);
            EXPECT_EQ(forward->FieldByName("ID").AsInteger(), before);
            forward->Next();
        }

        // Stepping on from the refreshed row gives every row once, in order.
        QList<int> rest, earlier;
        QStringList restNames, earlierNames;
        bool changeSeen = false;
        for (; !forward->Eof(); forward->Next()) {
            rest << forward->FieldByName("ID").AsInteger();
            restNames << forward->FieldByName("NAME").AsString();
            if (rest.last() == changed)
                changeSeen = forward->FieldByName("INFO").AsString() == "neu";
        }
        for (backward->Prior(); !backward->Bof(); backward->Prior()) {
            earlier.prepend(backward->FieldByName("ID").AsInteger());
            earlierNames.prepend(backward->FieldByName("NAME").AsString());
            if (earlier.first() == changed)
                changeSeen = backward->FieldByName("INFO").AsString() == "neu";
        }
        EXPECT_TRUE(changeSeen);
        EXPECT_EQ(rest.size() + earlier.size(), 20000);
        EXPECT_EQ(SetOf(rest) + SetOf(earlier), Range(1, 20000));
        EXPECT_EQ(earlierNames + restNames, Column("select NAME from REF order by NAME"));
        tabledb::Execute(*connection, "update REF set INFO = \"\" where NR = :P0", {changed});
    }
}

TEST_F(Keys, RefreshAfterTheRowWasDeletedStandsOnTheNextRow)
{
    auto table = Table("select NR, NR as ID, NAME from REF order by NAME, NR", 50);
    table->MoveBy(777);
    const int id = table->FieldByName("ID").AsInteger();
    const QString name = table->FieldByName("NAME").AsString();
    table->Next();
    const int next = table->FieldByName("ID").AsInteger();
    table->MoveBy(-2);
    const int previous = table->FieldByName("ID").AsInteger();
    table->Next();
    tabledb::Execute(*connection, "delete from REF where NR = :P0", {id});
    table->Refresh();
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), next);
    table->Prior();
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), previous);
    tabledb::Execute(*connection, "insert into REF values (:P0, :P1, \"\")", {id, name});
}

}  // namespace
