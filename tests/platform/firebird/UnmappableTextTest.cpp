// Text on its way into a WIN1252 database: every way a text reaches the
// server (a parameter, a text blob, a literal in a prepared statement or in
// one run at once) refuses a character the code page lacks with a message
// naming it and the field, and leaves the row as it was; texts the code page
// holds arrive unchanged.

#include "FbTestSupport.h"

#include <functional>

namespace {

using fb::Statement;

struct TextCase {
    const char* name;
    const char16_t* text;
    const char* refused;  // "'Ł' (U+0141)", or nullptr when the text is stored
};

const TextCase kTexts[] = {
    {"Euro", u"Preis 5 €", nullptr},        {"Umlauts", u"Müller „Süd“", nullptr},
    {"PolishL", u"Łódź", "'Ł' (U+0141)"},   {"ArrowAfterWin1252Letters", u"Kraków → Łódź", "'→' (U+2192)"},
    {"Emoji", u"Danke 😀", "'😀' (U+1F600)"},
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

using Write = std::function<void(fb::Connection&, fb::Transaction&, const QString& text)>;

struct WayCase {
    const char* name;
    const char* column;  // the column written, and what the message names
    const char* where;   // what the message names after "nicht darstellbar: "
    Write write;
};

// "update W set NAME = "text" where ID = 1", after a prefix.
QString literalUpdate(const QString& prefix, const QString& text)
{
    return QStringLiteral("update W set ") + prefix + QStringLiteral("NAME = \"") + text +
           QStringLiteral("\" where ID = 1");
}

const WayCase kWays[] = {
    {"Parameter", "NAME", "Feld NAME",
     [](fb::Connection& c, fb::Transaction& t, const QString& text) {
         Statement q(c, t, QStringLiteral("update W set NAME = :NAME where ID = 1"));
         q.setParam(QStringLiteral("NAME"), text);
         q.execute();
     }},
    {"TextBlobParameter", "MEMO", "Feld MEMO",
     [](fb::Connection& c, fb::Transaction& t, const QString& text) {
         Statement q(c, t, QStringLiteral("update W set MEMO = :MEMO where ID = 1"));
         q.param(QStringLiteral("MEMO")).setString(text);
         q.execute();
     }},
    // The message shows the statement as written, with its parameter names.
    {"LiteralInAStatement", "NAME", "SQL-Text »update W set ID = :ID, NAME = \"",
     [](fb::Connection& c, fb::Transaction& t, const QString& text) {
         Statement q(c, t, literalUpdate(QStringLiteral("ID = :ID, "), text));
         q.setParam(QStringLiteral("ID"), 1);
         q.execute();
     }},
    {"LiteralRunAtOnce", "NAME", "SQL-Text »update W set NAME = \"",
     [](fb::Connection& c, fb::Transaction& t, const QString& text) {
         c.executeImmediate(t, literalUpdate({}, text));
     }},
};

void PrintTo(const WayCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnmappableText : public FbDialect1, public ::testing::WithParamInterface<std::tuple<WayCase, TextCase>> {
protected:
    void SetUp() override
    {
        FbDialect1::SetUp();
        // Each case gets the row as it was: the table lives in this test's transaction only.
        ddl(QStringLiteral("recreate table W (ID integer, NAME varchar(40), MEMO blob sub_type 1)"));
        connection->executeImmediate(*transaction, QStringLiteral("insert into W values (1, \"alt\", \"alt\")"));
    }

    QString stored(const char* column)
    {
        return scalar(QStringLiteral("select %1 from W where ID = 1").arg(QLatin1String(column))).toString();
    }
};

TEST_P(UnmappableText, IsRefusedAndWritesNothing)
{
    const auto& [way, textCase] = GetParam();
    const QString text = QString::fromUtf16(textCase.text);
    try {
        way.write(*connection, *transaction, text);
        EXPECT_EQ(textCase.refused, nullptr) << "written without a word";
    } catch (const fb::Error& e) {
        ASSERT_NE(textCase.refused, nullptr) << e.message().toStdString();
        const QString expected = QStringLiteral("Zeichen ") + QString::fromUtf8(textCase.refused) +
                                 QStringLiteral(" ist im Zeichensatz WIN1252 nicht darstellbar: ") +
                                 QString::fromUtf8(way.where);
        if (expected.contains(QStringLiteral("SQL-Text"))) {  // the place of the literal follows
            EXPECT_TRUE(e.message().startsWith(expected)) << e.message().toStdString();
        } else {
            EXPECT_EQ(e.message().toStdString(), expected.toStdString());
        }
    }
    EXPECT_EQ(stored(way.column).toStdString(), textCase.refused ? "alt" : text.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnmappableText,
                         ::testing::Combine(::testing::ValuesIn(kWays), ::testing::ValuesIn(kTexts)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(FbDialect1, ARefusedValueLeavesTheParameterAsItWas)
{
    ddl(QStringLiteral("create table WP (A varchar(20), B varchar(20))"));
    Statement insert(*connection, *transaction, QStringLiteral("insert into WP values (:T, :T)"));
    insert.setParam(QStringLiteral("T"), QStringLiteral("Müller"));
    EXPECT_THROW(insert.setParam(QStringLiteral("T"), QStringLiteral("Łukasz")), fb::Error);
    EXPECT_EQ(insert.param(QStringLiteral("T")).value(), QVariant(QStringLiteral("Müller")));
    insert.execute();
    EXPECT_EQ(scalar(QStringLiteral("select A || \"/\" || B from WP")).toString(), QStringLiteral("Müller/Müller"));
}

TEST_F(FbDialect1, AUtf8ConnectionCarriesEveryCharacter)
{
    ddl(QStringLiteral("create table WU (ID integer, NAME varchar(40) character set UTF8)"));
    fb::Connection utf8;
    utf8.setDatabaseName(connection->databaseName());
    utf8.setUserName(testdb::userName());
    utf8.setPassword(testdb::password());
    utf8.setCharacterSet(QStringLiteral("UTF8"));
    utf8.connect();
    fb::Transaction t(utf8, kWriteParams);
    t.start();
    const QString text = QStringLiteral("Łódź → Kraków 😀");
    Statement insert(utf8, t, QStringLiteral("insert into WU values (1, :NAME)"));
    insert.setParam(QStringLiteral("NAME"), text);
    insert.execute();
    utf8.executeImmediate(t, QStringLiteral("insert into WU values (2, \"") + text + QStringLiteral("\")"));
    Statement q(utf8, t, QStringLiteral("select NAME from WU order by ID"));
    q.execute();
    for (int row = 1; row <= 2; ++row) {
        ASSERT_TRUE(q.fetch());
        EXPECT_EQ(q.asString(0), text) << row;
    }
    t.rollback();
}

}  // namespace
