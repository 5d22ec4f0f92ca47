// A TsTable on a WIN1252 company database and text the code page lacks: a
// post is refused with a message naming the character and the field, the
// edit stays open and the database keeps its rows; a match code with such a
// character is refused as well instead of searching for a substitute.

#include "CompanyDb.h"

#include "platform/firebird/Error.h"

using namespace ds;

namespace {

struct PostCase {
    const char* name;
    bool insert;  // a new row NR 3, else row NR 1 edited
    const char* column;
    const char16_t* text;
    const char* message;  // nullptr: the text is stored
};

const PostCase kPostCases[] = {
    {"EditNameWithPolishL", false, "NAME", u"Łódź",
     "Zeichen 'Ł' (U+0141) ist im Zeichensatz WIN1252 nicht darstellbar: Feld NAME"},
    {"InsertNameWithArrow", true, "NAME", u"Kraków → Łódź",
     "Zeichen '→' (U+2192) ist im Zeichensatz WIN1252 nicht darstellbar: Feld NAME"},
    {"EditDescriptionWithEmoji", false, "BESCHREIBUNG", u"Danke 😀",
     "Zeichen '😀' (U+1F600) ist im Zeichensatz WIN1252 nicht darstellbar: Feld BESCHREIBUNG"},
    {"EditNameWithEuroAndUmlaut", false, "NAME", u"Mutter M6 für 5 €", nullptr},
    {"InsertDescriptionWithQuotes", true, "BESCHREIBUNG", u"„Zoll“ – ½", nullptr},
};

void PrintTo(const PostCase& c, std::ostream* os)
{
    *os << c.name;
}

class TableUnmappableText : public companydb::CompanyDbTest, public ::testing::WithParamInterface<PostCase> {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        Execute("insert into ARTIKEL (NR, NAME, BESCHREIBUNG) values (1, \"Schraube\", \"M4\")");
        Execute("insert into ARTIKEL (NR, NAME, BESCHREIBUNG) values (2, \"Mutter\", \"M6\")");
    }

    // Every row of ARTIKEL as text.
    QStringList Rows()
    {
        QStringList rows;
        for (int nr = 1; nr <= 3; ++nr)
            rows << Scalar(
                        "select NR || \"|\" || NAME || \"|\" || coalesce(BESCHREIBUNG, \"\") from ARTIKEL where NR = "
                        ":P0",
                        {nr})
                        .toString();
        return rows;
    }
};

TEST_P(TableUnmappableText, PostIsRefusedAndWritesNothing)
{
    const PostCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetSQL({"select NR, NAME, BESCHREIBUNG from ARTIKEL order by NR"});
    table.SetTablename("ARTIKEL");
    table.Open();
    const QStringList before = Rows();

    if (c.insert) {
        table.Append();
        table.FieldByName("NR").SetValue(3);
    } else {
        table.Edit();
    }
    table.FieldByName(c.column).SetValue(text);
    if (!c.message) {
        table.Post();
        EXPECT_EQ(Scalar(QStringLiteral("select %1 from ARTIKEL where NR = :P0").arg(QLatin1String(c.column)),
                         {c.insert ? 3 : 1}),
                  QVariant(text))
            << text.toStdString();
        return;
    }
    try {
        table.Post();
        ADD_FAILURE() << "posted without a word";
    } catch (const fb::Error& error) {
        EXPECT_EQ(error.message().toStdString(), c.message);
        EXPECT_EQ(table.State(), c.insert ? DataSetState::Insert : DataSetState::Edit);
        EXPECT_EQ(table.FieldByName(c.column).AsString(), text);  // still there to be corrected
    }
    EXPECT_EQ(Rows().join('\n').toStdString(), before.join('\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, TableUnmappableText, ::testing::ValuesIn(kPostCases),
                         [](const ::testing::TestParamInfo<PostCase>& info) { return std::string(info.param.name); });

class TableMatchCodeText : public companydb::CompanyDbTest {};

TEST_F(TableMatchCodeText, ACharacterTheDatabaseLacksIsRefused)
{
    Execute("insert into ARTIKEL (NR, NAME) values (1, \"Schraube\")");
    TsTable table;
    table.SetDatabase(connection.get());
    table.SetTablename("ARTIKEL");
    table.Open();
    try {
        table.SetMatchcode("SUU_NAME", "Łódź");
        ADD_FAILURE() << "searched for a substitute";
    } catch (const fb::Error& error) {
        EXPECT_TRUE(
            error.message().startsWith("Zeichen 'Ł' (U+0141) ist im Zeichensatz WIN1252 nicht darstellbar: SQL-Text »"))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("(Upper (NAME) Starting with \"ŁÓDŹ\")")) << error.message().toStdString();
    }
}

}  // namespace
