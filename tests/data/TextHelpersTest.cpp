/*
 * Checks small text helpers: two splitters that respect quotes, lookups by position or name,
 * cutting at a separator, and joining a folder with a file name. The lookups answer a miss with an
 * empty text and do not fail. Most checks are pure text comparisons, but the path test creates a
 * real file and folder, since the result depends on what exists on disk.
 */
#include "data/sBasis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    const char* text;
    char separator;
    bool trimmed;
    QStringList expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTextCase : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextCase, Splits)
{
    const SplitCase& c = GetParam();
    // The old entry shows that the list is emptied first, even when the text yields no items.
    QStringList list{"stale"};
    SplitText(c.text, list, QLatin1Char(c.separator), c.trimmed);
    EXPECT_EQ(list, c.expected);
}

// With trimming a blank ends an item too, so "a b;c" gives three items, yet blanks next to a
// separator add no empty ones. A closing quote also ends its item, which is why "x"y;z gives x, y
// and z. A leading separator yields an empty item, a trailing one does not, and an unclosed quote
// runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    TextHelpers, SplitTextCase,
    testing::Values(SplitCase{"emptyItemKept", "a;b;;c", ';', false, {"a", "b", "", "c"}},
                    SplitCase{"quotedHoldsSeparator", "\"x;y\";z", ';', true, {"x;y", "z"}},
                    SplitCase{"doubledQuote", "\"sag \"\"hi\"\"\";x", ';', true, {"sag \"hi\"", "x"}},
                    SplitCase{"trimmed", " a ; b ;c", ';', true, {"a", "b", "c"}},
                    SplitCase{"untrimmedKeepsBlanks", " a ; b ;c", ';', false, {" a ", " b ", "c"}},
                    SplitCase{"blankEndsTrimmedItem", "a b;c", ';', true, {"a", "b", "c"}},
                    SplitCase{"characterAfterQuoteStartsItem", "\"x\"y;z", ';', false, {"x", "y", "z"}},
                    SplitCase{"leadingSeparator", ";a", ';', false, {"", "a"}},
                    SplitCase{"trailingSeparatorAddsNothing", "a;", ';', false, {"a"}},
                    SplitCase{"unclosedQuote", "\"ab;c", ';', false, {"ab;c"}},
                    SplitCase{"empty", "", ';', true, {}},
                    SplitCase{"onlyBlanksTrimmed", "   ", ';', true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextHelpers, TextItemByPosition)
{
    // Positions count from 0. An empty item and a position outside the text both give "", so the
    // result alone does not tell them apart.
    EXPECT_EQ(TextItem("a;b;;c", 2, ';', false), "");
    EXPECT_EQ(TextItem("a;b;;c", 3, ';', false), "c");
    EXPECT_EQ(TextItem("a;b", 5, ';', false), "");
    EXPECT_EQ(TextItem("a;b", -1, ';', false), "");
    EXPECT_EQ(TextItem(" a , b ", 1, ',', true), "b");
}

TEST(TextHelpers, SplitQuoted)
{
    // Unlike the trimmed SplitText, this splitter keeps blanks inside and after an item ("Name
    // DESC", "a ") and drops only those before it, while a tab separates like the separator. With
    // keepQuotes the outer quotes and the doubled inner ones stay as written.
    struct Case {
        const char* text;
        char separator;
        bool keepQuotes;
        QStringList expected;
    } cases[] = {
        {"Name DESC, Nr", ',', false, {"Name DESC", "Nr"}},
        {"  a ;  b", ';', false, {"a ", "b"}},
        {"\"x,y\",z", ',', false, {"x,y", "z"}},
        {"\"x,y\",z", ',', true, {"\"x,y\"", "z"}},
        {"\"a\"\"b\"", ',', true, {"\"a\"\"b\""}},
        {"a\tb", ',', false, {"a", "b"}},
        {"Drucker;Vorschau;", ';', false, {"Drucker", "Vorschau"}},
        {"", ';', false, {}},
    };
    for (const Case& c : cases) {
        QStringList list{"stale"};
        SplitQuoted(c.text, QLatin1Char(c.separator), list, c.keepQuotes);
        EXPECT_EQ(list, c.expected) << c.text;
    }
}

TEST(TextHelpers, SmallTextHelpers)
{
    EXPECT_EQ(RepeatChar('-', 3), "---");
    EXPECT_EQ(RepeatChar('-', 0), "");
    EXPECT_EQ(RepeatChar('-', -2), "");
    // The first separator decides. Without one, the whole text counts as the part before it and
    // the part after is empty.
    EXPECT_EQ(TextBefore("Name=Wert=x", '='), "Name");
    EXPECT_EQ(TextBefore("Name", '='), "Name");
    EXPECT_EQ(TextAfter("Name=Wert=x", '='), "Wert=x");
    EXPECT_EQ(TextAfter("Name", '='), "");
}

TEST(TextHelpers, ArrayAndNamedItems)
{
    // Without a separate name list, the first element holds the names and the values follow it: b
    // is the second name, so its value is at index 2. Letter case is ignored.
    const QVariantList values{QStringLiteral("A;B"), 1, 2};
    EXPECT_EQ(NamedItem(values, "b"), QVariant(2));
    EXPECT_EQ(NamedItem(values, "A"), QVariant(1));
    EXPECT_EQ(NamedItem(values, "c"), QVariant(QString("")));
    const QVariantList plain{10, 20};
    // Here the names are passed separately, so the values start at index 0 and Y finds 20; blanks
    // around the names do not matter.
    EXPECT_EQ(NamedItem(plain, "y", " x ; Y "), QVariant(20));
    EXPECT_EQ(NamedItem(QVariantList{}, "x"), QVariant(QString("")));

    EXPECT_EQ(ArrayItem(plain, 1), QVariant(20));
    EXPECT_EQ(ArrayItem(plain, 2), QVariant(QString("")));
    EXPECT_EQ(ArrayItem(plain, -1), QVariant(QString("")));
    EXPECT_EQ(ArrayItem(QVariant(7), 3), QVariant(7));  // no list: the value itself
    EXPECT_EQ(ArrayItem(QVariant(), 0), QVariant(QString("")));
    // A null element gives the empty text as well, just like an index out of range.
    EXPECT_EQ(ArrayItem(QVariantList{QVariant()}, 0), QVariant(QString("")));
    EXPECT_EQ(ArrayItem(QStringList{"x", "y"}, 1), QVariant(QString("y")));
}

TEST(TextHelpers, MakePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The file must really exist, because only then does MakePath replace it by its folder; the
    // same kind of path without a file is extended instead.
    QFile file(root + "/RUVivoro.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir(root).mkdir("reports.d"));

    // A slash is added unless the path already ends in a slash or backslash, so C:\Prog gets a
    // forward slash. An empty path adds none, which keeps the name relative.
    struct Case {
        QString path;
        QString fileName;
        QString expected;
    } cases[] = {
        {"", "f.txt", "f.txt"},
        {"/tmp/x", "f", "/tmp/x/f"},
        {"/tmp/x/", "f", "/tmp/x/f"},
        {"C:\\Prog\\", "a.fr3", "C:\\Prog\\a.fr3"},
        {"C:\\Prog", "a.fr3", "C:\\Prog/a.fr3"},
        {root + "/RUVivoro.ini", "b.txt", root + "/b.txt"},          // an existing file: its folder
        {"/nonexistent/a.ini", "b.txt", "/nonexistent/a.ini/b.txt"},  // no such file: taken as a folder
        {root + "/reports.d", "b", root + "/reports.d/b"},            // a folder with a dot stays
        {"/tmp/x", "", "/tmp/x/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakePath(c.path, c.fileName), c.expected) << c.path.toStdString();
}

}  // namespace
