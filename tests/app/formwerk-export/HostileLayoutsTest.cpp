// Layouts that would recurse without end or grow without bound: each run
// ends with status 1 and one line naming the object and what it did, or
// prints within its limits, and leaves no output file behind.

#include "ExportRun.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using exporttest::ExportRun;
using exporttest::runExport;

// Script text as a layout attribute holds it.
QByteArray scriptAttribute(const QByteArray& script)
{
    QByteArray text = script;
    // The ampersand has to go first. Replaced last, it would also hit the references made for the
    // other characters and turn "&#34;" into "&amp;#34;".
    text.replace("&", "&amp;").replace("\"", "&#34;").replace("<", "&#60;").replace(">", "&#62;");
    // XML reads a raw line break inside an attribute as a blank, so line breaks are written as
    // character references to survive loading.
    text.replace("\n", "&#13;&#10;");
    return text;
}

// Puts extra before the page and bands inside it; only script is escaped here. pageAttributes
// replaces the paper size as a whole, so a caller has to give both width and height. Some cases
// add an event by replacing the opening text of the page element up to its name, and after a
// change to that spelling they would silently replace nothing.
QByteArray report(const QByteArray& bands, const QByteArray& script = "begin\nend.", const QByteArray& extra = {},
                  const QByteArray& pageAttributes = "PaperWidth=\"210\" PaperHeight=\"297\"")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9.3\" ScriptLanguage=\"PascalScript\" "
           "ScriptText.Text=\"" +
           scriptAttribute(script) + "\">" + extra + "<TfrxReportPage Name=\"Page1\" " + pageAttributes +
           " LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">" + bands +
           "</TfrxReportPage></TfrxReport>";
}

// Text and attributes go in unescaped, so callers write "<" as a character reference themselves,
// and attributes must begin with a blank because they follow a closing quote. Two cases move a
// memo by replacing Top="0", which relies on the spelling used here.
QByteArray memo(const char* name, const QByteArray& text, const QByteArray& attributes = {})
{
    return QByteArray("<TfrxMemoView Name=\"") + name + "\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" Text=\"" +
           text + "\"" + attributes + "/>";
}

QByteArray band(const char* element, const char* name, const QByteArray& attributes, const QByteArray& content = {})
{
    return QByteArray("<") + element + " Name=\"" + name + "\" Left=\"0\" Width=\"718\" " + attributes + ">" + content +
           "</" + element + ">";
}

// A rich-text view holding rtf as files keep it (RichEdit, a binary property of PropData, in hex).
QByteArray richView(const QByteArray& rtf)
{
    QByteArray blob = QByteArray(1, char(8)) + "RichEdit" + QByteArray(1, char(10));
    // The size of rtf as four bytes, lowest first: 300 is 0x12C and gives 2C 01 00 00. The zero
    // byte appended afterwards is not counted in it.
    for (int i = 0; i < 4; ++i)
        blob.append(char((quint32(rtf.size()) >> (8 * i)) & 0xff));
    blob += rtf + QByteArray(1, char(0));
    return "<TfrxRichView Name=\"Rich\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"18\" PropData=\"" +
           blob.toHex().toUpper() + "\"/>";
}

// Attributes passed by a caller replace the default height and must begin with a blank. The band
// name is fixed because expected messages, a script and the nested aggregates refer to Zeilen.
QByteArray rows(int count, const QByteArray& attributes = " Height=\"20\"", const QByteArray& content = {})
{
    return band("TfrxMasterData", "Zeilen", "Top=\"100\" RowCount=\"" + QByteArray::number(count) + "\"" + attributes,
                content.isEmpty() ? memo("Zeile", "[Line#]") : content);
}

// The result is meant for the extra argument of report. Values go in unescaped, so a reference to
// X in angle brackets has to arrive as "&#60;X&#62;".
QByteArray variables(const QList<QPair<QByteArray, QByteArray>>& items)
{
    QByteArray xml = "<Variables><item Name=\" Werte\"/>";
    for (const auto& [name, value] : items)
        xml += "<item Name=\"" + name + "\" Value=\"" + value + "\"/>";
    return xml + "</Variables>";
}

struct Case {
    const char* name;
    QByteArray layout;
    const char* line;  // the one line after "formwerk-export: ", a regular expression
    QStringList options = {};
};

// Each case gets a folder of its own. An ASSERT that fails in here leaves only this function, so
// the loop of the calling test goes on with the next case.
void expectOneLine(const Case& c)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("bericht.fr3"));
    testsupport::writeFile(input, c.layout);
    const QString output = dir.filePath(QStringLiteral("out.pdf"));
    const ExportRun run =
        runExport(QStringList{input, output, QStringLiteral("--timeout"), QStringLiteral("60")} + c.options);
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.errLines.join(u'\n').toStdString();
    ASSERT_EQ(run.errLines.size(), 1) << c.name << ": " << run.errLines.join(u'\n').toStdString();
    // The pattern has to match the whole line, so extra wording at either end fails too.
    const QString pattern = QStringLiteral("formwerk-export: ") + QString::fromUtf8(c.line);
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(run.errLines[0]).hasMatch())
        << c.name << ": " << run.errLines[0].toStdString();
    EXPECT_FALSE(QFile::exists(output)) << c.name;
}

TEST(HostileLayouts, RecursionEndsWithOneLineNamingTheObject)
{
    // The cases attach this procedure through OnBeforePrint to a page header, a page footer and
    // the page itself, so the new page is asked for while the engine is still busy with the
    // current one.
    const QByteArray newPageScript =
        "procedure Neu(Sender: TfrxComponent);\nbegin\n  Engine.NewPage;\nend;\n\nbegin\nend.";
    // The expected chains show only the loop. Titel leads into it, but the circle is Kind1 → Kind2
    // → Kind1, and the line names Kind2, whose Child closes it. With X as Y + 1 and Y as X * 2 the
    // memo asks for X, so the line names X and gives X → Y → X. In the last case either header may
    // be the one without room, so the pattern accepts both names.
    const Case cases[] = {
        {"a band that is its own child",
         report(band("TfrxReportTitle", "Titel", "Top=\"0\" Height=\"20\" Child=\"Titel\"", memo("T", "Titel"))),
         "Titel: the chain of child bands returns to itself \\(Titel → Titel\\)"},
        {"child bands in a circle",
         report(band("TfrxReportTitle", "Titel", "Top=\"0\" Height=\"20\" Child=\"Kind1\"", memo("T", "Titel")) +
                band("TfrxChild", "Kind1", "Top=\"40\" Height=\"20\" Child=\"Kind2\"", memo("K1", "eins")) +
                band("TfrxChild", "Kind2", "Top=\"80\" Height=\"20\" Child=\"Kind1\"", memo("K2", "zwei"))),
         "Kind2: the chain of child bands returns to itself \\(Kind1 → Kind2 → Kind1\\)"},
        {"a variable of itself in brackets",
         report(rows(1, " Height=\"20\"", memo("Wert", "[X]")), "begin\nend.", variables({{"X", "&#60;X&#62;"}})),
         "report variable X: its expression refers to itself \\(X → X\\)"},
        {"a variable of itself by name",
         report(rows(1, " Height=\"20\"", memo("Wert", "[X]")), "begin\nend.", variables({{"X", "X + 1"}})),
         "report variable X: its expression refers to itself \\(X → X\\)"},
        {"variables of each other",
         report(rows(1, " Height=\"20\"", memo("Wert", "[X]")), "begin\nend.",
                variables({{"X", "Y + 1"}, {"Y", "&#60;X&#62; * 2"}})),
         "report variable X: its expression refers to itself \\(X → Y → X\\)"},
        {"a page break from the page header",
         report(band("TfrxPageHeader", "Kopf", "Top=\"0\" Height=\"20\" OnBeforePrint=\"Neu\"", memo("K", "Kopf")) +
                    rows(3),
                newPageScript),
         "Kopf: a page break asked for while a page is being started or finished"},
        {"a page break from the page footer",
         report(band("TfrxPageFooter", "Fuss", "Top=\"600\" Height=\"20\" OnBeforePrint=\"Neu\"", memo("F", "Fuß")) +
                    rows(3),
                newPageScript),
         "Fuss: a page break asked for while a page is being started or finished"},
        {"a page break from the page's own event",
         report(rows(3), newPageScript)
             .replace("<TfrxReportPage Name=\"Page1\"", "<TfrxReportPage Name=\"Page1\" OnBeforePrint=\"Neu\""),
         "Page1: a page break asked for while a page is being started or finished"},
        {"headers reprinted on every page that do not fit on one",
         report(band("TfrxHeader", "Kopf1", "Top=\"40\" Height=\"600\" ReprintOnNewPage=\"True\"", memo("K1", "K1")) +
                band("TfrxGroupHeader", "Gruppe", "Top=\"60\" Height=\"600\" ReprintOnNewPage=\"True\" Condition=\"1\"",
                     memo("G", "G")) +
                rows(5)),
         "(Kopf1|Gruppe): does not fit on a page with the bands printed on every page \\(\\d+ of \\d+ pixels left\\)"},
    };
    for (const Case& c : cases)
        expectOneLine(c);
}

TEST(HostileLayouts, GrowthEndsAtTheRunsLimitsWithOneLine)
{
    // The loop has no end of its own; the page limit, lowered to 300 by the case that uses it, has
    // to stop it.
    const QByteArray pageLoop =
        "procedure Bau(Sender: TfrxComponent);\nbegin\n  while True do\n    Engine.NewPage;\nend;\n\nbegin\nend.";
    // IntToStr(i) makes each entry a different text. Even at one byte per character, eleven of
    // them take 220 million bytes, more than the 200 MiB (209,715,200 bytes) the case allows, so
    // the loop cannot complete its 100 rounds.
    const QByteArray manyTexts =
        "var\n  L: TStringList;\n  s: String;\n  i: Integer;\nbegin\n  L := TStringList.Create;\n"
        "  s := StringOfChar('x', 20000000);\n  for i := 1 to 100 do\n"
        "    L.Add(s + IntToStr(i));\nend.";
    // Copy drops one character per level, and each level still holds its own s while the next one
    // runs. At one byte per character, seven texts of 30,000,000 down to 29,999,994 characters add
    // up to 209,999,979 bytes, already past 200 MiB and far from the depth of 300.
    const QByteArray deepCopies = "procedure Tiefer(s: String; n: Integer);\nbegin\n  if n > 0 then\n"
                                  "    Tiefer(Copy(s, 2, 100000000), n - 1);\nend;\n\nbegin\n"
                                  "  Tiefer(StringOfChar('x', 30000000), 300);\nend.";
    // Options lower the limit that is meant to stop a run. The first case has none: rows without
    // height never fill the page, so 300,000 of them run into the bound of 100,000 items on one
    // page. The split band keeps a memo at 9e6, so there is content far down its height of 1e7.
    // Objects made by a script may reach the memory limit under either of two headings, and the
    // pattern accepts both.
    const Case cases[] = {
        {"rows of no height piling up on one page", report(rows(300000, " Height=\"0\"")),
         "Zeilen: more than 100000 items on page 1 \\(rows that take no room pile up on one page\\?\\)"},
        {"a page loop in OnManualBuild",
         report(rows(1), pageLoop)
             .replace("<TfrxReportPage Name=\"Page1\"", "<TfrxReportPage Name=\"Page1\" OnManualBuild=\"Bau\""),
         "Page1: the report makes more than 300 pages",
         {"--max-pages", "300"}},
        {"a band that splits over endless pages",
         report(band("TfrxMasterData", "Riesig", "Top=\"100\" Height=\"1e7\" RowCount=\"1\" AllowSplit=\"True\"",
                     memo("Anfang", "oben") + memo("Ende", "unten").replace("Top=\"0\"", "Top=\"9e6\""))),
         "Page1: the report makes more than 300 pages \\(while printing Riesig\\)",
         {"--max-pages", "300"}},
        {"a script keeping many large texts",
         report(rows(1), manyTexts),
         "script values: the run's memory limit of 200 MiB is reached \\(\\d+ MiB in use\\)",
         {"--max-memory", "200"}},
        {"a script recursing with large arguments",
         report(rows(1), deepCopies),
         "script values: the run's memory limit of 200 MiB is reached \\(\\d+ MiB in use\\)",
         {"--max-memory", "200"}},
        {"a script making objects without end",
         report(rows(1), "begin\n  while True do\n    TfrxShapeView.Create(Zeilen).SetBounds(0, 0, 10, 10);\nend."),
         "(objects made by the script|script values): the run's memory limit of 200 MiB is reached \\(\\d+ MiB in "
         "use\\)",
         {"--max-memory", "200"}},
        {"a vertical band of a billion columns without width",
         report(rows(3) + band("TfrxMasterData", "Spalten",
                               "Left=\"300\" Top=\"0\" Width=\"0\" Height=\"1000\" RowCount=\"1000000000\" "
                               "Vertical=\"True\"",
                               memo("Zelle", "x").replace("Top=\"0\"", "Top=\"100\""))),
         "columns of Spalten: the run's memory limit of 200 MiB is reached \\(\\d+ MiB in use\\)",
         {"--max-memory", "200"}},
        {"paper without width", report(rows(3), "begin\nend.", {}, "PaperWidth=\"0\" PaperHeight=\"297\""),
         "Page1: the page leaves no room for bands \\(0\\.0 x 297\\.0 mm of paper; margins, title, page header and "
         "footers take all of its width\\)"},
    };
    for (const Case& c : cases)
        expectOneLine(c);
}

// What is too large to print whole prints within its limits, with a warning.
// The run's limits cost nothing that grows with the run: a report of
// 100,000 pages prepares in about a second (measuring memory once walked the
// allocator's free lists at every page, and the same run took minutes).
TEST(HostileLayouts, ChecksOfTheLimitsStayCheapInLongRuns)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("bericht.fr3"));
    // A row this high takes a page to itself, so 100,000 rows make the 100,000 pages.
    testsupport::writeFile(input, report(rows(100000, " Height=\"1000\"", memo("Seite", "Seite [Line]"))));
    const QString output = dir.filePath(QStringLiteral("out.pdf"));
    // --max-pages 200000 keeps the page limit out of the way, and --pages 1 leaves a single page
    // to print, so the time goes into preparing. The timeout of 60 seconds is the real check: a
    // run of minutes would not end with status 0.
    const ExportRun run =
        runExport({input, output, QStringLiteral("--pages"), QStringLiteral("1"), QStringLiteral("--max-pages"),
                   QStringLiteral("200000"), QStringLiteral("--timeout"), QStringLiteral("60")});
    EXPECT_EQ(run.status, 0) << run.errLines.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(output));
}

TEST(HostileLayouts, OversizedTextAndPaperPrintWithAWarning)
{
    // The long memo text is made by the script while printing, 1,500,000 characters against a
    // limit of 1,000,000. "SUM(" is opened and closed 5000 times each, so the brackets balance and
    // only the depth is too much. In the rich text 100,000 extra groups open without being closed,
    // and \bin announces far more bytes than follow.
    const struct {
        const char* name;
        QByteArray layout;
        const char* warning;
    } cases[] = {
        {"a memo text of 1.5 million characters",
         report(rows(1, " Height=\"20\"", memo("Wert", "", " OnBeforePrint=\"Lang\"")),
                "procedure Lang(Sender: TfrxComponent);\nbegin\n  Wert.Text := StringOfChar('y', 1500000);\nend;\n\n"
                "begin\nend."),
         "Wert: a text longer than 1000000 characters is cut there"},
        {"aggregates nested thousands deep",
         report(rows(2, " Height=\"20\"",
                     memo("Tief", QByteArray("[") + QByteArray("SUM(").repeated(5000) + "1" +
                                      QByteArray(",Zeilen)").repeated(5000) + "]"))),
         "Tief: Text: \\[SUM\\(SUM\\(.*…\\]: column \\d+: aggregates nested too deeply"},
        {"a rich text of hostile RTF: 100,000 groups deep, huge numbers, 1.5 million letters without a blank",
         report(rows(1, " Height=\"20\"",
                     richView("{\\rtf1 " + QByteArray(100000, '{') + "\\fs999999999999999 " + QByteArray(1500000, 'y') +
                              "\\bin99999999999 }"))),
         "Rich: a rich text longer than 1000000 characters is cut there"},
        {"paper a hundred kilometres wide",
         report(rows(3), "begin\nend.", {}, "PaperWidth=\"1e8\" PaperHeight=\"297\""),
         "Page1: paper of 1e\\+08 x 297 mm is larger than a page can be; printed on 5080 x 297 mm"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so the check for out.pdf cannot be met by the file of the
        // case before.
        QTemporaryDir dir;
        const QString input = dir.filePath(QStringLiteral("bericht.fr3"));
        testsupport::writeFile(input, c.layout);
        const QString output = dir.filePath(QStringLiteral("out.pdf"));
        const ExportRun run = runExport({input, output});
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.errLines.join(u'\n').toStdString();
        // Exactly one line also means that the warning is not repeated. Unlike in expectOneLine, a
        // failing ASSERT ends the whole test here, and the remaining cases do not run.
        ASSERT_EQ(run.errLines.size(), 1) << c.name << ": " << run.errLines.join(u'\n').toStdString();
        const QString pattern = QStringLiteral("formwerk-export: warning: ") + QString::fromUtf8(c.warning);
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(run.errLines[0]).hasMatch())
            << c.name << ": " << run.errLines[0].toStdString();
        EXPECT_TRUE(QFile::exists(output)) << c.name;
    }
}

}  // namespace
