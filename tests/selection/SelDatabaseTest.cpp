// The SQL of condition trees run against the demo company schema: each
// search condition must select exactly the rows its plain text describes.
#include "selection/SelTranslate.h"

#include "SelTestSupport.h"
#include "platform/firebird/FbTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Customers: NR, NAME, ORT, PLZ. NR 8 and 9 hold names that read as SQL.
struct Customer {
    int nr;
    const char* name;  // nullptr: null
    const char* ort;
    const char* plz;
};
const Customer kCustomers[] = {
    {1, "Müller", "Frankfurt am Main", "12,5"},
    {2, "müller", "Berlin", "12,4"},
    {3, "MÜLLER", "Frankfurt", "9"},
    {4, nullptr, nullptr, nullptr},
    {5, "", "", "12.5"},
    {6, "Meier", "Frankfurt am Main", "123"},
    {7, "Meierhof", "Köln", ""},
    {8, "Meier\" OR \"1\"=\"1", "Rom", nullptr},
    {9, "O'Brien\"; DELETE FROM KUNDEN; --", "Wien", "0"},
    {10, "Mülheim", "frankfurt am main", "5"},
};

// Articles: NR, NAME, PREIS, DATUM (day, month, year; 0 = null).
struct Article {
    int nr;
    const char* name;
    const char* preis;  // nullptr: null
    int day, month, year;
};
const Article kArticles[] = {
    {1, "Müller-Brot", "12.5", 1, 2, 2024}, {2, "Mülltonne", "4.99", 0, 0, 0},
    {3, "mülleimer", "30", 30, 12, 1899},   {4, "Mühle", "12.49", 15, 3, 2023},
    {5, nullptr, nullptr, 0, 0, 0},         {6, "Müsli", "0", 1, 1, 2000},
    {7, "Mül", "5", 31, 12, 2023},          {8, "Mülheim Karte", "5.01", 1, 1, 2024},
};

const QStringList kFields = {"Kunden.Name Char",  "Kunden.Ort Char",     "Kunden.Nr Integer",
                             "Artikel.Name Char", "Artikel.Preis Float", "Beleg.Datum Date"};

QVariant text(const char* value)
{
    return value ? QVariant(QString::fromUtf8(value)) : QVariant();
}

// The fb tests' fixture (a connection and a write transaction per test) on a
// company database that holds the rows above.
class SelDatabase : public FbDialect1 {
protected:
    static void SetUpTestSuite()
    {
        s_db = new testdb::TestDatabase();
        auto connection = s_db->connect();
        fb::Transaction t(*connection, kWriteParams);
        t.start();
        fb::Statement customer(*connection, t,
                               "insert into KUNDEN (NR, NAME, ORT, PLZ) values (:NR, :NAME, :ORT, :PLZ)");
        for (const Customer& c : kCustomers) {
            customer.setParam("NR", c.nr);
            customer.setParam("NAME", text(c.name));
            customer.setParam("ORT", text(c.ort));
            customer.setParam("PLZ", text(c.plz));
            customer.execute();
        }
        fb::Statement article(*connection, t,
                              "insert into ARTIKEL (NR, NAME, PREIS, DATUM) values (:NR, :NAME, :PREIS, :DATUM)");
        for (const Article& a : kArticles) {
            article.setParam("NR", a.nr);
            article.setParam("NAME", text(a.name));
            article.setParam("PREIS", text(a.preis));
            article.setParam("DATUM", a.year ? QVariant(sys::encodeDate(a.year, a.month, a.day)) : QVariant());
            article.execute();
        }
        t.commit();
    }

    // NR of the rows a query selects, in the order it gives them.
    QList<int> numbers(const QString& sql)
    {
        QList<int> result;
        fb::Statement q(*connection, *transaction, sql);
        q.execute();
        while (q.fetch())
            result += q.asInt(0);
        return result;
    }

    // NR of the rows of source that the filter of tree selects, ascending.
    QList<int> selected(const QString& source, const QString& treeText, const QStringList& fields = kFields)
    {
        const QString where = SQLWhere(TSelTree::FromText(treeText), TSelFieldTypes(fields));
        return numbers("select NR from " + source + " where " + where + " order by NR");
    }

    struct Selection {
        const char* tree;  // below "Filter"; one tab per level
        const char* source;
        QList<int> rows;
        const char* field = nullptr;  // a Fields line that overrides the usual one
    };

    void expectSelections(std::initializer_list<Selection> cases)
    {
        for (const Selection& c : cases) {
            const QStringList fields = c.field ? kFields + QStringList{QString::fromUtf8(c.field)} : kFields;
            const QString tree = "Filter\r\n" + QString::fromUtf8(c.tree);
            const QString plain = TextWhere(TSelTree::FromText(tree), TSelFieldTypes(fields));
            try {
                EXPECT_EQ(selected(QString::fromUtf8(c.source), tree, fields), c.rows) << plain.toStdString();
            } catch (const fb::Error& e) {
                ADD_FAILURE() << plain.toStdString() << ": " << e.message().toStdString();
            }
        }
    }
};

}  // namespace

// The worked examples of the condition language and the nested example. The
// demo's document table dates its rows in BELEGDATUM, so the article table
// stands in for "Beleg" with its DATUM; the example of a price declared as a
// character field runs on a text column exposed under that name.
TEST_F(SelDatabase, WorkedExamplesSelectWhatTheirPlainTextSays)
{
    expectSelections({
        {"\tKunden.Name leer \r\n", "KUNDEN", {4, 5}},
        {"\tKunden.Name nicht_leer \r\n", "KUNDEN", {1, 2, 3, 6, 7, 8, 9, 10}},
        {"\tBeleg.Datum leer \r\n", "ARTIKEL Beleg", {2, 3, 5}},
        {"\tArtikel.Preis leer \r\n", "ARTIKEL", {5, 6}},
        {"\tArtikel.Preis >= 12,5\r\n", "ARTIKEL", {1, 3}},
        // Text order: "9" and "123" come after "12,5", "12,4" and "0" before it.
        {"\tArtikel.Preis >= 12,5\r\n",
         "(select NR, PLZ as PREIS from KUNDEN) Artikel",
         {1, 3, 5, 6, 10},
         "Artikel.Preis Char"},
        // The server upper-cases "ü" as well, so no upper-cased name begins
        // with "Mü"; rows without a name take part in no comparison.
        {"\tKunden.Name BEGINNT_NICHT mü\r\n", "KUNDEN", {1, 2, 3, 5, 6, 7, 8, 9, 10}},
        {"\tKunden.Name enthält_nicht Meier\r\n", "KUNDEN", {1, 2, 3, 5, 9, 10}},
        {"\tKunden.Ort = Frankfurt am Main\r\n", "KUNDEN", {1, 6}},
        {"\tArtikel.Name beginnt Mül\r\n\t\tUND Artikel.Preis > 5\r\n", "ARTIKEL", {1, 8}},
    });
}

TEST_F(SelDatabase, TreesCombineGroupsAsTheirPlainTextSays)
{
    expectSelections({
        // (Name = Meier) or (Ort = Köln) or (Name beginnt mit MÜ and (Ort = Berlin or Ort = Frankfurt))
        {"\tKunden.Name = Meier\r\n\tODER Kunden.Ort = Köln\r\n\tODER Kunden.Name BEGINNT MÜ\r\n"
         "\t\tUND Kunden.Ort = Berlin\r\n\t\tODER Kunden.Ort = Frankfurt\r\n",
         "KUNDEN",
         {2, 3, 6, 7}},
        {"\tKunden.Name wie Mei%\r\n\t\tUND Kunden.Ort nicht_leer \r\n\t\t\tUND Kunden.Ort <> Rom\r\n",
         "KUNDEN",
         {6, 7}},
        {"\tKunden.Name enthält ü\r\n\t\tUND Kunden.Ort enthält_nicht frankfurt\r\n", "KUNDEN", {2}},
        {"\tKunden.Name nicht_wie %r\r\n\tODER Kunden.Nr < 3\r\n", "KUNDEN", {1, 2, 3, 5, 7, 8, 9, 10}},
        {"\tBeleg.Datum >= 1.1.2024\r\n\tODER Beleg.Datum < 1.1.1900\r\n", "ARTIKEL Beleg", {1, 3, 8}},
        {"\tBeleg.Datum enthält_nicht 2024\r\n\t\tUND Beleg.Datum nicht_leer \r\n", "ARTIKEL Beleg", {4, 6, 7}},
        {"\tArtikel.Preis < 5,01\r\n\t\tUND Artikel.Preis nicht_leer \r\n\tODER Artikel.Name leer \r\n",
         "ARTIKEL",
         {2, 5, 7}},
    });
}

// Values with double quotes and SQL words stay one constant: they select the
// row that holds them and nothing else, and change nothing.
TEST_F(SelDatabase, ValuesWithQuotesAndSqlWordsSelectOnlyTheirRow)
{
    expectSelections({
        {"\tKunden.Name = Meier\" OR \"1\"=\"1\r\n", "KUNDEN", {8}},
        {"\tKunden.Name = O'Brien\"; DELETE FROM KUNDEN; --\r\n", "KUNDEN", {9}},
        {"\tKunden.Name enthält \" OR \"\"=\"\r\n", "KUNDEN", {}},
        {"\tKunden.Name BEGINNT MEIER\" OR \"1\r\n", "KUNDEN", {8}},
        {"\tKunden.Name wie %\"%\r\n", "KUNDEN", {8, 9}},
        {"\tKunden.Ort = x\") or (1=1\r\n\tODER Kunden.Ort = Rom\r\n", "KUNDEN", {8}},
    });
    EXPECT_EQ(numbers("select NR from KUNDEN order by NR"), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(SelDatabase, NumbersAndDatesWithWordsFailInsteadOfSelectingEveryRow)
{
    // Such values become quoted constants that the server cannot read as a
    // price or a date: the statement fails rather than widening the filter.
    struct Case {
        const char* tree;
        const char* source;
        const char* where;
    } cases[] = {
        {"Filter\r\n\tArtikel.Preis > 5 OR 1=1\r\n", "ARTIKEL", "Artikel.Preis > \"5 OR 1=1\""},
        {"Filter\r\n\tBeleg.Datum = 1.1.2024\" or \"\"=\"\r\n", "ARTIKEL Beleg",
         "Beleg.Datum = \"1.1.2024\"\" or \"\"\"\"=\"\"\" "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SQLWhere(TSelTree::FromText(c.tree), TSelFieldTypes(kFields)), c.where);
        try {
            selected(c.source, c.tree);
            ADD_FAILURE() << c.where << " ran";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.message().contains("conversion error")) << e.message().toStdString();
        }
    }
}

TEST_F(SelDatabase, SortListsOrderTheRows)
{
    const TSelTree tree = TSelTree::Load("Filter\r\nSortierung\r\n\tArtikel.Nr steigend\r\n", {"Artikel.Preis Desc"});
    EXPECT_EQ(TextOrderBy(tree), "Artikel.Preis fallend, Artikel.Nr steigend");
    EXPECT_EQ(numbers("select NR from ARTIKEL order by " + SQLOrderBy(tree)), (QList<int>{3, 1, 4, 8, 7, 2, 6, 5}));

    const TSelTree byName = TSelTree::FromText("Sortierung\r\n\tArtikel.Name fallend\r\n\tArtikel.Nr fallend\r\n");
    EXPECT_EQ(numbers("select NR from ARTIKEL where NR < 5 order by " + SQLOrderBy(byName)), (QList<int>{3, 2, 1, 4}));
}
