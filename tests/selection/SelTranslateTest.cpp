/*
 * Checks how single conditions, condition trees and sort lists become SQL and German plain text,
 * by comparing strings without a database. The table-driven tests run each line through a type map
 * built from that same line, then compare both translations with the expected text. An
 * ESelektionError is turned into its message, so a refusal can be compared like a result. The
 * later tests build whole trees, by node or from text, and check nesting, the depth limit, empty
 * input and sort lines.
 */
#include "selection/SelTranslate.h"

#include "platform/system/FormatSettings.h"

#include "SelTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The worked examples write a blank at either end of a text as "·".
QString blanks(const char* text)
{
    // The marker keeps blanks at the ends visible in the tables, where they matter: "Kunden.Name
    // leer" without its final blank is refused for an empty operator, while "Kunden.Name leer "
    // translates.
    return QString::fromUtf8(text).replace(QStringLiteral("·"), QStringLiteral(" "));
}

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

TSelFieldTypes typesFor(const QString& line, const char* typeWord)
{
    const QString field = ReadCondition(line).Field;
    return TSelFieldTypes({field + u' ' + QString::fromUtf8(typeWord)});
}

// Only ESelektionError counts as a refusal; another exception type leaves the function and fails
// the running test. The SQL itself is dropped, so callers learn whether a line passed, not what it
// became.
QString refusal(const QString& line, const TSelFieldTypes& types)
{
    try {
        ConditionSQL(line, types);
    } catch (const ESelektionError& error) {
        return error.Message();
    }
    return QStringLiteral("<accepted>");
}

// One row serves both outcomes: refused decides whether sql is compared with the statement or with
// the error message. It defaults to false, so just the refused rows have to name it.
struct Example {
    const char* line;
    const char* typeWord;  // "" = not in the type map
    const char* sql;       // the refusal's message when the line is refused
    const char* text;
    bool refused = false;
};

// Taking the array by reference lets N be deduced, so tables of different lengths need no count
// and can be walked with a range for.
template <size_t N> void expectTranslations(const Example (&examples)[N])
{
    for (const Example& e : examples) {
        const QString line = blanks(e.line);
        const TSelFieldTypes types = typesFor(line, e.typeWord);
        // A refusal message is compared through u8 and not blanks, so a "·" in it would be taken
        // literally.
        if (e.refused)
            EXPECT_EQ(refusal(line, types), u8(e.sql)) << e.line;
        else
            EXPECT_EQ(ConditionSQL(line, types), blanks(e.sql)) << e.line;
        // The plain text is checked for refused lines too: ConditionText must not throw where
        // ConditionSQL does, and shows "Kunden.Nr xyz 5" unchanged.
        EXPECT_EQ(ConditionText(line, types), blanks(e.text)) << e.line;
    }
}

}  // namespace

TEST(SelTranslate, WorkedExamples)
{
    // The type decides the constant: "12,5" becomes 12.5 for Float, but stays the quoted "12,5"
    // for Char, while the plain text keeps the comma in both. An operator in capitals compares in
    // upper case and raises only the ASCII letters of the value, so "mü" becomes "Mü". The blanks
    // around the templates differ by type and are part of the expected result.
    const Example examples[] = {
        {"Kunden.Name leer·", "Char", "·((Kunden.Name is Null) OR (Kunden.Name = \"\"))", "Kunden.Name ist leer·"},
        {"Kunden.Name nicht_leer·", "Char", "NOT ((Kunden.Name is Null) OR (Kunden.Name = \"\"))",
         "Kunden.Name ist nicht leer·"},
        {"Beleg.Datum leer·", "Date", "·((Beleg.Datum is Null) OR (Beleg.Datum = \"30.12.1899\"))",
         "Beleg.Datum ist leer·"},
        {"Artikel.Preis leer·", "Float", "((Artikel.Preis is Null) OR (Artikel.Preis = 0))", "Artikel.Preis ist leer·"},
        {"Artikel.Preis >= 12,5", "Float", "Artikel.Preis >= 12.5", "Artikel.Preis >= 12,5"},
        {"Artikel.Preis >= 12,5", "Char", "Artikel.Preis >= \"12,5\"", "Artikel.Preis >= \"12,5\""},
        {"Kunden.Name BEGINNT_NICHT mü", "Char", "NOT (Upper(Kunden.Name) STARTING WITH \"Mü\")·",
         "NOT (gross (Kunden.Name) beginnt mit \"Mü\")·"},
        {"Kunden.Name enthält_nicht Meier", "Char", "NOT (Kunden.Name CONTAINING \"Meier\")·",
         "NOT (Kunden.Name enthält \"Meier\")·"},
        {"Kunden.Ort = Frankfurt am Main", "Char", "Kunden.Ort = \"Frankfurt am Main\"",
         "Kunden.Ort = \"Frankfurt am Main\""},
        // An operator that is no SQL comparison would reach the statement as
        // it stands; it is refused rather than sent to the server.
        {"Kunden.Nr xyz 5", "Integer", "Ungültiger Operator \"xyz\" in der Bedingung \"Kunden.Nr xyz 5\"",
         "Kunden.Nr xyz 5", true},
    };
    expectTranslations(examples);
}

// Dates go into the SQL as typed and are reformatted only in the plain text: "31.12.03" is shown
// as 31.12.2003, and an unreadable date as 30.12.1899, the date that "leer" compares with. For
// Float just the first comma turns into a point, so "1,5,0" becomes "1.5,0", which is no number
// and is therefore quoted. A Blob value is left bare if it reads as a number and quoted otherwise,
// with its comma kept, and its "leer" tests for null alone.
TEST(SelTranslate, TemplatesOfEveryClassKindAndNegation)
{
    const Example examples[] = {
        {"Kunden.Name = Meier", "", "Kunden.Name = \"Meier\"", "Kunden.Name = \"Meier\""},  // not in the map
        {"Kunden.Name <> Meier", "Char", "Kunden.Name <> \"Meier\"", "Kunden.Name <> \"Meier\""},
        {"Kunden.Name nicht_wie M%", "Char", "NOT (Kunden.Name like \"M%\")·", "NOT (Kunden.Name wie \"M%\")·"},
        {"Kunden.Name WIE m_ä%", "Char", "Upper(Kunden.Name) LIKE \"M_ä%\"", "gross (Kunden.Name) wie \"M_ä%\""},
        {"Kunden.Name BEGINNT MÜ", "Char", "Upper(Kunden.Name) STARTING WITH \"MÜ\"",
         "gross (Kunden.Name) beginnt mit \"MÜ\""},
        {"Beleg.Datum >= 1.2.2024", "Date", "Beleg.Datum >= \"1.2.2024\"·", "Beleg.Datum >= 01.02.2024"},
        {"Beleg.Datum < 31.12.03", "DateTime", "Beleg.Datum < \"31.12.03\"·", "Beleg.Datum < 31.12.2003"},
        {"Beleg.Datum enthält_nicht 5.6.2007", "Date", "·NOT (Beleg.Datum CONTAINING \"5.6.2007\")·",
         "·nicht (Beleg.Datum enthält 05.06.2007)·"},
        {"Beleg.Datum = kein Datum", "Date", "Beleg.Datum = \"kein Datum\"·", "Beleg.Datum = 30.12.1899"},
        {"Beleg.Datum nicht_leer·", "Date", "·NOT ((Beleg.Datum is Null) OR (Beleg.Datum = \"30.12.1899\"))·",
         "Beleg.Datum ist nicht leer·"},
        {"Artikel.Preis < -3,25", "Float", "Artikel.Preis < -3.25", "Artikel.Preis < -3,25"},
        {"Artikel.Menge enthält_nicht 7", "Integer", "NOT (Artikel.Menge CONTAINING 7)·",
         "nicht (Artikel.Menge enthält 7)·"},
        {"Artikel.Menge nicht_leer·", "Integer", "NOT ((Artikel.Menge is Null) OR (Artikel.Menge = 0))",
         "Artikel.Menge ist nicht leer·"},
        {"Artikel.Preis = 1,5,0", "Float", "Artikel.Preis = \"1.5,0\"", "Artikel.Preis = 1,5,0"},
        {"Artikel.Bild = 4", "Blob", "Artikel.Bild = 4", "Artikel.Bild = 4"},
        {"Artikel.Bild = vier", "Blob", "Artikel.Bild = \"vier\"", "Artikel.Bild = vier"},
        {"Artikel.Bild nicht_wie 4,5", "Blob", "NOT (Artikel.Bild like \"4,5\")·", "nicht (Artikel.Bild wie 4,5)·"},
        {"Artikel.Bild leer·", "Blob", "Artikel.Bild is Null·", "Artikel.Bild ist leer·"},
        {"Artikel.Bild nicht_leer·", "Blob", "NOT (Artikel.Bild is Null)·", "Artikel.Bild ist nicht leer·"},
        {"ODER Kunden.Name LEER·", "Char", "·((Kunden.Name is Null) OR (Kunden.Name = \"\"))", "Kunden.Name ist leer·"},
        {"Kunden.Name != x", "Char", "Kunden.Name != \"x\"", "Kunden.Name != \"x\""},
        {"Kunden.Name Containing x", "Char", "Kunden.Name Containing \"x\"", "Kunden.Name Containing \"x\""},
    };
    expectTranslations(examples);
}

// A value must not end its own constant, so each double quote inside it is doubled: a lone quote
// becomes four, two for the value and two around it. Text such as {F} within a value is kept as it
// stands.
TEST(SelTranslate, ValuesStayOneConstant)
{
    // A numeric value stays bare only as an optional minus, ASCII digits and at most one point,
    // with at least one digit. The length limit ignores leading zeros: 000123456789012345678 has
    // 18 digits that count and stays bare, while 1234567890123456789 has 19 and is quoted. Digits
    // after the point count as well.
    struct Case {
        const char* line;
        const char* typeWord;
        const char* sql;
    } cases[] = {
        {"Kunden.Name = O\"Brien\" OR 1=1 --", "Char", "Kunden.Name = \"O\"\"Brien\"\" OR 1=1 --\""},
        {"Kunden.Name = \"", "Char", "Kunden.Name = \"\"\"\""},
        {"Kunden.Name = {F} {O} {V}", "Char", "Kunden.Name = \"{F} {O} {V}\""},
        {"Beleg.Datum = 1.1.2000\" or \"\"=\"", "Date", "Beleg.Datum = \"1.1.2000\"\" or \"\"\"\"=\"\"\"·"},
        {"Artikel.Preis > 5 OR 1=1", "Float", "Artikel.Preis > \"5 OR 1=1\""},
        {"Artikel.Preis > 5\"); delete from Artikel; --", "Integer",
         "Artikel.Preis > \"5\"\"); delete from Artikel; --\""},
        {"Artikel.Preis > 1e5", "Float", "Artikel.Preis > \"1e5\""},
        {"Artikel.Preis > ٣", "Float", "Artikel.Preis > \"٣\""},  // digits are ASCII digits
        {"Artikel.Preis > --5", "Float", "Artikel.Preis > \"--5\""},
        {"Artikel.Preis > -", "Float", "Artikel.Preis > \"-\""},
        {"Artikel.Preis > .5", "Float", "Artikel.Preis > .5"},
        {"Artikel.Preis > 5.", "Float", "Artikel.Preis > 5."},
        {"Artikel.Preis > 1.2.3", "Float", "Artikel.Preis > \"1.2.3\""},
        {"Artikel.Preis = ", "Float", "Artikel.Preis = \"\""},
        {"Artikel.Preis = -000123456789012345678.", "Float", "Artikel.Preis = -000123456789012345678."},
        {"Artikel.Preis = 1234567890123456789", "Float", "Artikel.Preis = \"1234567890123456789\""},
        {"Artikel.Preis = 1.234567890123456789", "Float", "Artikel.Preis = \"1.234567890123456789\""},
    };
    for (const Case& c : cases) {
        const QString line = blanks(c.line);
        EXPECT_EQ(ConditionSQL(line, typesFor(line, c.typeWord)), blanks(c.sql)) << c.line;
    }
}

// Field and operator reach the statement unquoted, so their form is checked. A field is one name
// or two joined by a point, in ASCII letters, digits, "_" and "$", and "_" may not come first. The
// word operators depend on case: "beginnt" and "BEGINNT" are known, "Beginnt" is refused.
TEST(SelTranslate, RefusesFieldsAndOperatorsThatAreNoSql)
{
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"Kunden.Name", "Ungültiger Feldname \"\" in der Bedingung \"Kunden.Name\""},
        {"Kunden.Name leer", "Ungültiger Operator \"\" in der Bedingung \"Kunden.Name leer\""},
        {"1=1)or(Kunden.Name = x",
         "Ungültiger Feldname \"1=1)or(Kunden.Name\" in der Bedingung \"1=1)or(Kunden.Name = x\""},
        {"Kunden.Name--x = y", "Ungültiger Feldname \"Kunden.Name--x\" in der Bedingung \"Kunden.Name--x = y\""},
        {"a.b.c = y", "Ungültiger Feldname \"a.b.c\" in der Bedingung \"a.b.c = y\""},
        {"Kunden. = y", "Ungültiger Feldname \"Kunden.\" in der Bedingung \"Kunden. = y\""},
        {"_x = y", "Ungültiger Feldname \"_x\" in der Bedingung \"_x = y\""},
        {"Kunden.Näme = y", "Ungültiger Feldname \"Kunden.Näme\" in der Bedingung \"Kunden.Näme = y\""},
        {"Kunden.Name =1)or(1 x", "Ungültiger Operator \"=1)or(1\" in der Bedingung \"Kunden.Name =1)or(1 x\""},
        {"Kunden.Name -- x", "Ungültiger Operator \"--\" in der Bedingung \"Kunden.Name -- x\""},
        {"Kunden.Name or x", "Ungültiger Operator \"or\" in der Bedingung \"Kunden.Name or x\""},
        {"Kunden.Name Beginnt x", "Ungültiger Operator \"Beginnt\" in der Bedingung \"Kunden.Name Beginnt x\""},
    };
    // The map is empty, so these refusals rest on the line alone and not on a known type.
    const TSelFieldTypes types;
    for (const Case& c : cases)
        EXPECT_EQ(refusal(u8(c.line), types), u8(c.message)) << c.line;
    // The line is put together from QString parts because a C string literal passed to u8 would
    // end at the null character. The message must carry the whole line, null included.
    const QString withNul = QStringLiteral("Kunden.Name = a") + QChar(0) + u'b';
    EXPECT_EQ(refusal(withNul, types), u8("Ungültiges Zeichen im Wert der Bedingung \"") + withNul + u'"');
    // The counterpart to the refusals: "$", digits and a "_" after the first letter are all
    // allowed.
    EXPECT_EQ(refusal(u8("K$1.Feld_2$ = y"), types), "<accepted>");
}

TEST(SelTranslate, WhereNestsGroupsUnderConditions)
{
    const TSelFieldTypes types({"Artikel.Name Char", "Artikel.Preis Float"});
    TSelTree tree;
    TSelNode& name = tree.AddRoot("Filter").Add(u8("Artikel.Name beginnt Mül"));
    // The child is added before the next AddRoot, since growing the vector of roots may move its
    // elements; name is not used after that.
    name.Add("UND Artikel.Preis > 5");
    // A second root shows that the where clause is taken from "Filter" alone.
    tree.AddRoot("Sortierung");
    EXPECT_EQ(SQLWhere(tree, types), u8("Artikel.Name starting with \"Mül\" and (Artikel.Preis > 5)"));
    EXPECT_EQ(TextWhere(tree, types), u8("Artikel.Name beginnt mit \"Mül\" und (Artikel.Preis > 5)"));

    // A, B (with D, E (with F)), C
    const TSelTree deep = TSelTree::FromText("Filter\r\n\tArtikel.Preis = 1\r\n\tODER Artikel.Preis = 2\r\n"
                                             "\t\tUND Artikel.Preis = 4\r\n\t\tODER Artikel.Preis = 5\r\n"
                                             "\t\t\tUND Artikel.Name leer \r\n\tODER Artikel.Preis = 3\r\n");
    // The first child's connective goes in front of the bracket and the later ones inside it. As
    // "and" binds tighter than "or", the bracketed group narrows only its parent, here
    // Artikel.Preis = 2, and not the conditions beside it. The blank after the last "(" belongs to
    // the template for "leer".
    EXPECT_EQ(SQLWhere(deep, types),
              "Artikel.Preis = 1 or Artikel.Preis = 2 and (Artikel.Preis = 4 or Artikel.Preis = 5 and ( "
              "((Artikel.Name is Null) OR (Artikel.Name = \"\")))) or Artikel.Preis = 3");
    EXPECT_EQ(TextWhere(deep, types), "Artikel.Preis = 1 oder Artikel.Preis = 2 und (Artikel.Preis = 4 oder "
                                      "Artikel.Preis = 5 und (Artikel.Name ist leer )) oder Artikel.Preis = 3");
}

// A chain of conditions, each the only child of the one before; the first
// one stands directly below "Filter" (level 1).
TSelTree chainOfDepth(int depth)
{
    TSelTree tree;
    TSelNode* node = &tree.AddRoot(TSelTree::FilterRoot);
    // Each node gets a single child in its own vector, so going deeper never moves the node that
    // the pointer holds.
    for (int level = 1; level <= depth; ++level)
        node = &node->Add(QStringLiteral("UND Artikel.Preis > %1").arg(level));
    return tree;
}

TEST(SelTranslate, DeepTreesUpToTheLimitAndRefusedBeyond)
{
    const TSelFieldTypes types({"Artikel.Preis Float"});
    const TSelTree deepest = chainOfDepth(kMaxSelDepth);
    QStringList conditions;
    for (int level = 1; level <= kMaxSelDepth; ++level)
        conditions += QStringLiteral("Artikel.Preis > %1").arg(level);
    // The first condition stands outside the brackets, so there is one bracket fewer than
    // conditions: three levels read "a and (b and (c))".
    const QString closing(kMaxSelDepth - 1, u')');
    EXPECT_EQ(SQLWhere(deepest, types), conditions.join(" and (") + closing);
    EXPECT_EQ(TextWhere(deepest, types), conditions.join(" und (") + closing);

    // One level more, and a tree ten times as deep: both translations refuse them.
    const QString message = "Die Bedingungen sind zu tief verschachtelt (mehr als 10000 Ebenen)";
    // The first depth pins the exact limit; the second shows that a far deeper tree ends in the
    // same error and not in an exhausted stack.
    for (int depth : {kMaxSelDepth + 1, 10 * kMaxSelDepth}) {
        const TSelTree tree = chainOfDepth(depth);
        // The list deduces one pointer type, so both functions must keep the same signature.
        for (auto* translate : {&SQLWhere, &TextWhere}) {
            try {
                translate(tree, types);
                // Reached only if the translation returns; the failure is recorded and the
                // remaining combinations still run.
                ADD_FAILURE() << "not refused at depth " << depth;
            } catch (const ESelektionError& e) {
                EXPECT_EQ(e.Message(), message);
            }
        }
    }
}

TEST(SelTranslate, EmptyTranslations)
{
    const TSelFieldTypes types;
    // Loading an empty text still gives the two roots, both without children.
    const TSelTree twoRoots = TSelTree::Load(QString(), {});
    EXPECT_EQ(SQLWhere(twoRoots, types), "");
    EXPECT_EQ(TextWhere(twoRoots, types), "");
    EXPECT_EQ(SQLOrderBy(twoRoots), "");
    EXPECT_EQ(TextOrderBy(twoRoots), "");

    const TSelTree filterOnly = TSelTree::FromText("Filter\r\n\tKunden.Ort = Berlin\r\n");
    EXPECT_EQ(SQLOrderBy(filterOnly), "");
    EXPECT_EQ(TextOrderBy(filterOnly), "");
    // A tree with no root at all also gives an empty clause instead of an error.
    EXPECT_EQ(SQLWhere(TSelTree(), types), "");
    // "Filter" is found in any letter case, as the first such node.
    EXPECT_EQ(
        SQLWhere(TSelTree::FromText("FILTER\r\n\tKunden.Ort = Berlin\r\nfilter\r\n\tKunden.Ort = Rom\r\n"), types),
        "Kunden.Ort = \"Berlin\"");
}

TEST(SelTranslate, SortLines)
{
    // Ascending order adds nothing to the SQL, while "fallend" adds "DESC" with a blank on both
    // sides, hence the blank at the end.
    TSelTree tree =
        TSelTree::Load("Filter\r\nSortierung\r\n\tArtikel.Name steigend\r\n\tArtikel.Datum fallend\r\n", {});
    EXPECT_EQ(SQLOrderBy(tree), blanks("Artikel.Name, Artikel.Datum DESC·"));
    EXPECT_EQ(TextOrderBy(tree), "Artikel.Name steigend, Artikel.Datum fallend");

    // The fixed lines come before the stored ones, and a field in both, here Artikel.Nr, is listed
    // twice. Extra blanks around the direction word are dropped, and a line without one counts as
    // ascending.
    tree = TSelTree::Load("Filter\r\nsortierung\r\n\tArtikel.Name   steigend  \r\n\tArtikel.Nr\r\n",
                          {"Artikel.Beschreibung Desc", "Artikel.Description Asc", "Artikel.Nr"});
    EXPECT_EQ(SQLOrderBy(tree), "Artikel.Beschreibung DESC , Artikel.Description DESC , Artikel.Nr, Artikel.Name, "
                                "Artikel.Nr");
    EXPECT_EQ(TextOrderBy(tree), "Artikel.Beschreibung fallend, Artikel.Description fallend, Artikel.Nr steigend, "
                                 "Artikel.Name steigend, Artikel.Nr steigend");
}

TEST(SelTranslate, RefusesSortLinesThatAreNoField)
{
    // The plain text still shows such a line, as it reads it.
    const struct {
        // Only a final "steigend" or "fallend" is split off as the direction. "Artikel.Name Desc"
        // is therefore one field name holding a blank, shown with "steigend" added, and a lone
        // "steigend" leaves the field empty.
        const char* line;
        const char* text;
    } cases[] = {
        {"Artikel.Name; drop table Artikel steigend", "Artikel.Name; drop table Artikel steigend"},
        {"steigend", " steigend"},
        {"Artikel.Name, 1 fallend", "Artikel.Name, 1 fallend"},
        {"Artikel.Name Desc", "Artikel.Name Desc steigend"},
    };
    for (const auto& c : cases) {
        TSelTree tree;
        tree.AddRoot("Sortierung").Add(u8(c.line));
        EXPECT_THROW(SQLOrderBy(tree), ESelektionError) << c.line;
        // Declared outside the macro, which runs its statement in a block of its own; if that
        // throws, text stays empty and the comparison below fails as well.
        QString text;
        EXPECT_NO_THROW(text = TextOrderBy(tree)) << c.line;
        EXPECT_EQ(text, u8(c.text)) << c.line;
    }
}
