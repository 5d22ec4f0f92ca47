/*
 * Checks the text form of a selection condition: an optional connective, a field, an operator word
 * and a value, separated by single blanks. The first tests cover the ASCII-only case rules and the
 * map from field names to type classes. The others take a line apart, translate its operator into
 * SQL and into a dialog index, and write a line back from a dialog result. The last test reads
 * each written line again, so ReadCondition, OperatorDialogIndex and WriteCondition have to change
 * together.
 */
#include "selection/SelCondition.h"
#include "selection/SelFieldTypes.h"
#include "selection/SelText.h"

#include "SelTestSupport.h"

#include <gtest/gtest.h>

TEST(SelText, CaseRulesTouchAsciiLettersOnly)
{
    // Only a to z change, so umlauts, "ß" and "é" stay as they are.
    EXPECT_EQ(AsciiUpperCase(QStringLiteral("müller straße é")), QStringLiteral("MüLLER STRAßE é"));
    // Equal because the "ä" is the same character on both sides; the next check has "Ä" against
    // "ä", which no ASCII rule brings together.
    EXPECT_TRUE(AsciiSameText(QStringLiteral("ENTHäLT"), QStringLiteral("enthält")));
    EXPECT_FALSE(AsciiSameText(QStringLiteral("ENTHÄLT"), QStringLiteral("enthält")));
    EXPECT_TRUE(AsciiStartsText(QStringLiteral("oDeR x"), QStringLiteral("ODER ")));
    // Only the blank counts as a space: the last blank goes, and the tab before it stays and ends
    // the trimming.
    EXPECT_EQ(TrimSpaces(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
}

TEST(SelFieldTypes, MapsNamesToTypeWordsAndClasses)
{
    // Each entry is a field name, a blank and a type word, with further blanks ignored. An entry
    // with no type word is not stored at all, and a name given twice keeps its last type.
    const TSelFieldTypes types({"Artikel.AktikelNr Char", "Artikel.Preis  float ", "Beleg.Datum Date",
                                "Artikel.Menge Integer", "Artikel.Bild Blob", "Artikel.Ohne", "Artikel.Leer   ",
                                "Kunden.Ort ärger", "Artikel.Menge Char"});
    // Names are found without regard to ASCII case, and the type word comes back in upper case
    // under the same rule, so "ärger" becomes "äRGER".
    EXPECT_EQ(types.TypeWord("artikel.preis"), "FLOAT");
    EXPECT_EQ(types.TypeWord("Kunden.Ort"), "äRGER");
    EXPECT_FALSE(types.Contains("Artikel.Ohne"));
    EXPECT_FALSE(types.Contains("Artikel.Leer"));

    // A field that is not in the list counts as Character, but a listed field with an unfamiliar
    // type word counts as Other.
    struct Case {
        const char* name;
        TSelTypeClass expected;
    } cases[] = {
        {"ARTIKEL.AKTIKELNR", TSelTypeClass::Character},
        {"Artikel.Preis", TSelTypeClass::Number},
        {"beleg.datum", TSelTypeClass::Date},
        {"Artikel.Bild", TSelTypeClass::Other},
        {"Artikel.Ohne", TSelTypeClass::Character},
        {"Nirgends.Feld", TSelTypeClass::Character},
        {"Kunden.Ort", TSelTypeClass::Other},
        {"Artikel.Menge", TSelTypeClass::Character},  // later line wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(types.TypeClass(c.name), c.expected) << c.name;
}

TEST(SelCondition, ReadsConnectiveFieldOperatorAndValue)
{
    // The first blank ends the field and the second ends the operator; the rest is the value with
    // its own blanks kept, so "=  zwei Blanks " gives " zwei Blanks ". An operator without a blank
    // behind it is not recognised, which is why "leer" needs a trailing one. A connective keeps
    // its spelling and its blank, and counts only with that blank.
    struct Case {
        const char* line;
        const char* connective;
        const char* field;
        const char* op;
        const char* value;
    } cases[] = {
        {"Artikel.Preis >= 10", "", "Artikel.Preis", ">=", "10"},
        {"UND Kunden.Ort = Frankfurt am Main", "UND ", "Kunden.Ort", "=", "Frankfurt am Main"},
        {"oder Kunden.Name leer ", "oder ", "Kunden.Name", "leer", ""},
        {"Und Kunden.Name =  zwei Blanks ", "Und ", "Kunden.Name", "=", " zwei Blanks "},
        {"UNDKunden.Name = x", "", "UNDKunden.Name", "=", "x"},
        {"Kunden.Name leer", "", "Kunden.Name", "", ""},  // one blank only
        {"Kunden.Name", "", "", "", ""},                  // no blank at all
        {"ODER ", "ODER ", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const TSelCondition read = ReadCondition(QString::fromUtf8(c.line));
        EXPECT_EQ(read.Connective, QString::fromUtf8(c.connective)) << c.line;
        EXPECT_EQ(read.Field, QString::fromUtf8(c.field)) << c.line;
        EXPECT_EQ(read.Operator, QString::fromUtf8(c.op)) << c.line;
        EXPECT_EQ(read.Value, QString::fromUtf8(c.value)) << c.line;
    }
    // The edit variant accepts a field with nothing behind it, where ReadCondition would return an
    // empty field.
    const TSelCondition bare = ReadConditionForEdit(QStringLiteral("UND Artikel.Preis"));
    EXPECT_EQ(bare.Connective, "UND ");
    EXPECT_EQ(bare.Field, "Artikel.Preis");
    EXPECT_TRUE(bare.Operator.isEmpty());
}

TEST(SelCondition, RecognisesOperatorWordsWithTheirCaseRules)
{
    // A negated operator has the index of its plain form plus 7: "enthält" is 3 and
    // "enthält_nicht" 10. Both share the same SQL word, so the caller must apply Negated itself.
    // "beginnt" and "wie" exist only in all lower or all upper case, and the case chosen is
    // carried by the SQL word and UpperCase; "enthält" and "leer" take any ASCII case. Unknown
    // text has index -1 and passes through unchanged.
    struct Case {
        const char* text;
        int index;
        const char* sql;
        const char* plain;
        bool negated, emptyTest, upper;
    } cases[] = {
        {"enthält", 3, "CONTAINING", "enthält", false, false, false},
        {"ENTHäLT", 3, "CONTAINING", "enthält", false, false, false},
        {"ENTHÄLT", -1, "ENTHÄLT", "ENTHÄLT", false, false, false},  // "Ä" is no ASCII letter
        {"Enthält_Nicht", 10, "CONTAINING", "enthält", true, false, false},
        {"LEER", 6, "is Null", "ist leer", false, true, false},
        {"Nicht_Leer", 13, "is Null", "ist nicht leer", true, true, false},
        {"beginnt", 4, "starting with", "beginnt mit", false, false, false},
        {"BEGINNT", 4, "STARTING WITH", "beginnt mit", false, false, true},
        {"Beginnt", -1, "Beginnt", "Beginnt", false, false, false},  // exact words only
        {"beginnt_nicht", 11, "starting with", "beginnt mit", true, false, false},
        {"BEGINNT_NICHT", 11, "STARTING WITH", "beginnt mit", true, false, true},
        {"wie", 5, "like", "wie", false, false, false},
        {"WIE", 5, "LIKE", "wie", false, false, true},
        {"nicht_wie", 12, "like", "wie", true, false, false},
        {"NICHT_WIE", 12, "LIKE", "wie", true, false, true},
        {"Wie", -1, "Wie", "Wie", false, false, false},
        {"<>", -1, "<>", "<>", false, false, false},
        {"xyz", -1, "xyz", "xyz", false, false, false},
    };
    for (const Case& c : cases) {
        const TSelOperator op = RecogniseOperator(QString::fromUtf8(c.text));
        EXPECT_EQ(op.Index, c.index) << c.text;
        EXPECT_EQ(op.SQL, QString::fromUtf8(c.sql)) << c.text;
        EXPECT_EQ(op.Text, QString::fromUtf8(c.plain)) << c.text;
        EXPECT_EQ(op.Negated, c.negated) << c.text;
        EXPECT_EQ(op.EmptyTest, c.emptyTest) << c.text;
        EXPECT_EQ(op.UpperCase, c.upper) << c.text;
    }
}

TEST(SelCondition, DialogIndexOfOperatorText)
{
    // Here unknown text gives 0, the same index as "=", and not -1 as in RecogniseOperator.
    // "ENTHÄLT_NICHT" ends up there because of its "Ä".
    struct Case {
        const char* text;
        int index;
        bool upper;
    } cases[] = {
        {"=", 0, false},
        {"<>", 7, false},
        {">", 1, false},
        {"<", 8, false},
        {">=", 2, false},
        {"<=", 9, false},
        {"ENTHÄLT_NICHT", 0, false},
        {"enthält_NICHT", 10, false},
        {"enthält", 3, false},
        {"NICHT_leer", 13, false},
        {"leer", 6, false},
        {"BEGINNT", 4, true},
        {"beginnt", 4, false},
        {"BEGINNT_NICHT", 11, true},
        {"beginnt_nicht", 11, false},
        {"WIE", 5, true},
        {"wie", 5, false},
        {"NICHT_WIE", 12, true},
        {"nicht_wie", 12, false},
        {"like", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // the flag untouched.
        bool upper = !c.upper;
        EXPECT_EQ(OperatorDialogIndex(QString::fromUtf8(c.text), &upper), c.index) << c.text;
        EXPECT_EQ(upper, c.upper) << c.text;
    }
}

TEST(SelCondition, WritesLineFromDialogResult)
{
    // An empty value turns the operator into "leer", except for opNichtLeer, and both empty tests
    // drop whatever value was given. The upper flag changes the ASCII letters of the operator word
    // only, which yields "ENTHäLT". Lines ending in "leer" keep a trailing blank, since
    // ReadCondition would not recognise the operator without it.
    struct Case {
        const char* connective;
        int index;
        const char* value;
        bool upper;
        const char* line;
    } cases[] = {
        {"", opGroesser, "10", false, "Artikel.Preis > 10"},
        {"UND ", opBeginnt, "mü", true, "UND Artikel.Preis BEGINNT mü"},
        {"oder ", opNichtWie, "a%", true, "oder Artikel.Preis NICHT_WIE a%"},
        {"", opEnthaelt, "x", true, "Artikel.Preis ENTHäLT x"},  // still read as "enthält"
        {"", opGleich, "", false, "Artikel.Preis leer "},        // an empty value means "leer"
        {"", opBeginntNicht, "", true, "Artikel.Preis leer "},
        {"", opLeer, "ignored", false, "Artikel.Preis leer "},
        {"ODER ", opNichtLeer, "ignored", false, "ODER Artikel.Preis nicht_leer "},
        {"", opNichtLeer, "", true, "Artikel.Preis NICHT_LEER "},
        {"", opKleinerGleich, "Frankfurt am Main", false, "Artikel.Preis <= Frankfurt am Main"},
    };
    for (const Case& c : cases) {
        const QString line = WriteCondition(QString::fromUtf8(c.connective), QStringLiteral("Artikel.Preis"), c.index,
                                            QString::fromUtf8(c.value), c.upper);
        EXPECT_EQ(line, QString::fromUtf8(c.line));
        // The written line is read back to show that the dialog would open with the operator it
        // was saved with.
        const TSelCondition read = ReadCondition(line);
        bool upper = false;
        // The conditional covers the operators replaced on writing: opGleich with an empty value
        // comes back as opLeer, not as opGleich. The flag is not compared; only the index has to
        // survive the round trip.
        EXPECT_EQ(OperatorDialogIndex(read.Operator, &upper),
                  QString::fromUtf8(c.value).isEmpty() && c.index != opNichtLeer ? opLeer : c.index)
            << c.line;
    }
}
