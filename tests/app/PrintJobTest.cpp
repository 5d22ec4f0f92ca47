// The job text: sections, their headers and the document lines.
#include "app/session/PrintJob.h"

#include <gtest/gtest.h>

TEST(PrintJobText, SectionsAndHeaders)
{
    // Splitting loses nothing: the sections put together give the input lines again, blank lines
    // included. A bracket opens a section even after blanks, but only one in the first column
    // counts as its header; "\t[C]" starts a section whose header is "_XXX_". Empty input gives no
    // section, not one empty section.
    const struct {
        const char* name;
        QStringList lines;
        QList<QStringList> sections;
        QStringList headers;
    } cases[] = {
        {"two sections",
         {"[A]", "Datenpfad=a.fdb", "BELEG_1=R", "[B]", "BELEG_2=L"},
         {{"[A]", "Datenpfad=a.fdb", "BELEG_1=R"}, {"[B]", "BELEG_2=L"}},
         {"[A]", "[B]"}},
        {"lines before the first header form a section",
         {"ErrorFilename=x.log", "", "[A]", "BELEG_1=R"},
         {{"ErrorFilename=x.log", ""}, {"[A]", "BELEG_1=R"}},
         {"_XXX_", "[A]"}},
        {"no header at all", {"Datenpfad=a.fdb", "BELEG_1=R"}, {{"Datenpfad=a.fdb", "BELEG_1=R"}}, {"_XXX_"}},
        {"blanks before the bracket start a section without a header",
         {"[A]", "  [B] ", "\t[C]"},
         {{"[A]"}, {"  [B] "}, {"\t[C]"}},
         {"[A]", "_XXX_", "_XXX_"}},
        {"empty header sections follow each other", {"[A]", "[B]"}, {{"[A]"}, {"[B]"}}, {"[A]", "[B]"}},
        {"a bracket inside a line is no header", {"x=[A]", "BELEG_1=[B]"}, {{"x=[A]", "BELEG_1=[B]"}}, {"_XXX_"}},
        {"empty text", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QStringList> sections = SplitJobSections(c.lines);
        EXPECT_EQ(sections, c.sections);
        QStringList headers;
        // Headers are read from the sections just split, so a wrong split can show up in both
        // checks.
        for (const QStringList& s : sections)
            headers << SectionHeader(s);
        EXPECT_EQ(headers, c.headers);
    }
}

TEST(PrintJobText, DocumentLines)
{
    // Leading blanks and case do not matter, but the underscore does: "BELEG1=R" is no document
    // line. An equals sign is not required, as "\tBELEG_ABC" shows.
    const struct {
        const char* line;
        bool document;
    } kinds[] = {
        {"BELEG_1=R", true}, {"BeLeG_x=R", true}, {"  beleg_=R", true},  {"\tBELEG_ABC", true},
        {"bel_x=R", false},  {"BELEG1=R", false}, {"XBELEG_1=R", false}, {"", false},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(IsBelegLine(k.line), k.document) << k.line;

    // Missing or empty fields fall back to empty text, 0 for numbers and 1 for the copies. Numbers
    // take their leading digits, so "4711x" gives 4711 and "7.9" gives 7. Inside quotes a bar
    // belongs to the field and two quotes stand for one: "Rech""nung" in the line becomes
    // Rech"nung.
    const struct {
        const char* name;
        const char* line;
        TBelegLine beleg;
    } cases[] = {
        {"all nine fields",
         "BELEG_1=R|RE|4711|2|Drucker1|Rechnung|0|N|0",
         {"R", "RE", 4711, 2, "Drucker1", "Rechnung", 0, "N", "0"}},
        {"three fields", "BELEG_1=L|LS|12", {"L", "LS", 12, 1, "", "", 0, "", ""}},
        {"blanks are kept, numbers read leniently",
         "BELEG_1= R | RE |  4711x| 3 copies|HP 1|F|7.9|J|1",
         {" R ", " RE ", 4711, 3, "HP 1", "F", 7, "J", "1"}},
        {"quoted fields may hold the separator and doubled quotes",
         "BELEG_1=R|RE|1|1|\"\\\\srv\\HP|Laser\"|\"Rech\"\"nung\"|2",
         {"R", "RE", 1, 1, "\\\\srv\\HP|Laser", "Rech\"nung", 2, "", ""}},
        {"empty fields", "BELEG_1=R||5||||||X", {"R", "", 5, 1, "", "", 0, "", "X"}},
        {"fewer than one copy counts as one", "BELEG_1=R|RE|1|0", {"R", "RE", 1, 1, "", "", 0, "", ""}},
        {"negative copies count as one", "BELEG_1=R|RE|1|-4", {"R", "RE", 1, 1, "", "", 0, "", ""}},
        {"value after the first equals sign", "BELEG_1=R=X|RE", {"R=X", "RE", 0, 1, "", "", 0, "", ""}},
        {"no value", "BELEG_1", {"", "", 0, 1, "", "", 0, "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TBelegLine b = ParseBelegLine(c.line);
        // Compared field by field, so a failure names the field that differs.
        EXPECT_EQ(b.BelegTyp, c.beleg.BelegTyp);
        EXPECT_EQ(b.BelegArt, c.beleg.BelegArt);
        EXPECT_EQ(b.BelegNr, c.beleg.BelegNr);
        EXPECT_EQ(b.Kopien, c.beleg.Kopien);
        EXPECT_EQ(b.Drucker, c.beleg.Drucker);
        EXPECT_EQ(b.Formular, c.beleg.Formular);
        EXPECT_EQ(b.PosNr, c.beleg.PosNr);
        EXPECT_EQ(b.Dialog, c.beleg.Dialog);
        EXPECT_EQ(b.KZAusdruck, c.beleg.KZAusdruck);
    }
}

TEST(PrintJobText, SectionsThatOnlyHoldJobSettings)
{
    // A header, a document line or a Datenpfad key each makes the answer false, even with blanks
    // before it or, for "datenpfad=", without a value. Blank lines do not count.
    const struct {
        QStringList lines;
        bool settingsOnly;
    } cases[] = {
        {{"ErrorFilename=x.log"}, true},
        {{"ErrorFilename=x.log", "", "ReportName=*.fr3"}, true},
        {{""}, true},
        {{"ErrorFilename=x.log", "Datenpfad=a.fdb"}, false},
        {{"datenpfad="}, false},
        {{"ErrorFilename=x.log", "  beleg_1=R"}, false},
        {{"[A]", "ErrorFilename=x.log"}, false},
        {{" [A]"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsJobSettingsOnly(c.lines), c.settingsOnly) << c.lines.join('|').toStdString();
}
