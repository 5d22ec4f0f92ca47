// formwerk-export REPORT.fr3 OUT.pdf: a report over a CSV table with a
// variable and a page choice written to PDF; and every way a run fails or is
// stopped, each with its status, one line naming the cause, and no file.

#include "ExportRun.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

namespace {

using exporttest::ExportRun;
using exporttest::runExport;

QString exportFixture(const char* name)
{
    return exporttest::fixture("export", name);
}

QString pdfText(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString pdfInfo(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {pdf});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput()).simplified();
}

// Runs the program, which must write a PDF of that many pages to out
// without a word, whose text matches every pattern.
void expectPdf(const QStringList& arguments, const QString& out, int pages, const std::vector<const char*>& patterns,
               const char* layout)
{
    const ExportRun run = runExport(arguments);
    ASSERT_EQ(run.status, 0) << layout << ": " << run.errLines.join(u'\n').toStdString();
    EXPECT_TRUE(run.errLines.isEmpty()) << layout << ": " << run.errLines.join(u'\n').toStdString();
    const QString text = pdfText(out);
    for (const char* pattern : patterns)
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(pattern)).match(text).hasMatch())
            << layout << ": " << pattern << " in\n"
            << text.toStdString();
    EXPECT_TRUE(pdfInfo(out).contains(QStringLiteral("Pages: %1 ").arg(pages)))
        << layout << ": " << pdfInfo(out).toStdString();
}

TEST(FormwerkExportPdf, RunsAReportOverATableWithVariables)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("kunden.pdf"));
    const ExportRun run =
        runExport({exportFixture("liste.fr3"), out, "--table", "Kunden=" + exportFixture("kunden.csv"),
                   "--var=Titel=Stammkunden", "--pages", "1-"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errLines.isEmpty()) << run.errLines.join(u'\n').toStdString();  // no progress without a terminal

    const QString text = pdfText(out);
    for (const char* pattern : {"Stammkunden", "Anna Bäcker +Köln +1\\.234,50", "Meier, Hans +Berlin +99,00",
                                "Zoë Ångström +München +-12,25", "Seite 1 von 1"})
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(pattern)).match(text).hasMatch()) << pattern << " in\n"
                                                                                           << text.toStdString();
    const QString info = pdfInfo(out);
    EXPECT_TRUE(info.contains(QLatin1String("Title: Kundenliste"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("Author: Vertrieb"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("Pages: 1"))) << info.toStdString();
}

// Shapes, gradients, check boxes by field and by expression, rich text and
// memos whose text is wider than they are, drawn without a warning; the
// text reads back, and a note too long for its column stops at the column.
TEST(FormwerkExportPdf, DrawsFiguresCheckBoxesRichTextAndClipsMemos)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("zeichnen.pdf"));
    const ExportRun run =
        runExport({exportFixture("zeichnen.fr3"), out, "--table", "Posten=" + exportFixture("zeichnen.csv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errLines.isEmpty()) << run.errLines.join(u'\n').toStdString();

    const QString text = pdfText(out);
    for (const char* pattern :
         {"Formen, Verläufe und Haken", "Lieferung an Anna Bäcker, Stand vorläufig\\.",
          "Zweiter +Absatz +in +Times:", "Schrauben M4 +12 +3,50 +kurz", "Unterlegscheiben +1234567890 +0,10 +ok"})
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(pattern)).match(text).hasMatch()) << pattern << " in\n"
                                                                                           << text.toStdString();
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {"-r", "96", "-f", "1", "-l", "1", "-png", "-singlefile", out, dir.filePath(QStringLiteral("seite"))});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(dir.filePath(QStringLiteral("seite.png")));
    ASSERT_FALSE(page.isNull());
    // The second row's note ends at its column (x 460 + 120 of the band,
    // 10 mm from the paper's edge); the column beside it holds only its "|".
    const int left = 38 + 590, right = 38 + 675, top = 38 + 330 + 22, bottom = 38 + 330 + 38;
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ink += qGray(page.pixel(x, y)) < 200;
    EXPECT_EQ(ink, 0);
    // ... and it does print up to there.
    int noteInk = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 38 + 540; x < 38 + 578; ++x)
            noteInk += qGray(page.pixel(x, y)) < 200;
    EXPECT_GT(noteInk, 20);
}

// A script that counts with aggregates in events and makes objects in the
// data band when the report starts: the made memo prints on every row, the
// script's group totals match the memo slots', and the note of a group
// whose total is 0 is hidden.
TEST(FormwerkExportPdf, RunsAScriptThatCountsAndMakesObjects)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("werte.pdf"));
    const ExportRun run =
        runExport({exportFixture("skriptobjekte.fr3"), out, "--table", "Werte=" + exportFixture("werte.csv")});
    ASSERT_EQ(run.status, 0) << run.errLines.join(u'\n').toStdString();
    EXPECT_TRUE(run.errLines.isEmpty()) << run.errLines.join(u'\n').toStdString();
    QStringList lines = pdfText(out).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    EXPECT_EQ(lines,
              QStringList({"Gruppe A", "eins 5 gemacht: eins", "zwei -5 gemacht: zwei", "Skript 0 Slot 0", "Gruppe B",
                           "drei 2,5 gemacht: drei", "vier 1 gemacht: vier", "Skript 3,5 Slot 3,5 Summe nicht 0"}))
        << lines.join(u'\n').toStdString();
}

// A table object per row with a header and a sum in tables of their own;
// vertical bands crossing rows, their columns going on to a second page.
TEST(FormwerkExportPdf, PrintsTablesAndVerticalBands)
{
    QTemporaryDir dir;
    const struct {
        const char* layout;
        QStringList tables;
        int pages;
        std::vector<const char*> patterns;
    } cases[] = {
        {"tabelle.fr3",
         {"Kunden=" + exportFixture("kunden.csv")},
         1,
         {"Nr +Name +Ort +Umsatz\n1 +Anna Bäcker +Köln +1\\.234,50\n2 +Meier, Hans +Berlin +99,00\n",
          "Summe über 3 Kunden +1\\.321,25"}},
        {"kreuz.fr3",
         {"Zeilen=" + exportFixture("zeilen.csv"), "Spalten=" + exportFixture("spalten.csv")},
         2,
         {"Zeile +Faktor +Januar +Februar +März +April +Mai +Juni\nAlpha +1 +10 +20 +30 +40 +50 +60\n",
          "Gamma +3 +30 +60 +90 +120 +150 +180\n",
          "Zeile +Juli +August +September +Oktober +November +Dezember +Summe\nAlpha +70 +80 +90 +100 +110 +120 "
          "+780\n",
          "Gamma +210 +240 +270 +300 +330 +360 +2340"}},
    };
    for (const auto& c : cases) {
        const QString out = dir.filePath(QLatin1String(c.layout) + ".pdf");
        QStringList arguments{exportFixture(c.layout), out};
        for (const QString& table : c.tables)
            arguments << "--table" << table;
        expectPdf(arguments, out, c.pages, c.patterns, c.layout);
    }
}

struct FailureCase {
    const char* name;
    QStringList arguments;  // OUT and DIR stand for the output file and the temporary folder
    int status;
    QString line;  // a pattern for the first line on standard error
    int sigtermAfterMs = -1;
};

// The demo layouts over the demo data (demo/reports/data, CSV), the orders'
// positions linked to their order.
TEST(FormwerkExportPdf, RunsTheDemoLayoutsOverTheDemoData)
{
    const QString demo = QStringLiteral(FORMWERK_SOURCE_DIR "/demo/reports/");
    QStringList tables;
    for (const char* name : {"Kunden", "Auftraege", "Positionen", "Artikel"})
        tables << "--table" << QStringLiteral("%1=%2data/%1.csv").arg(QLatin1String(name), demo);
    tables << "--link"
           << "Positionen.Auftrag=Auftraege.Nr";
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("FORMWERK_DEMO_PDF_DIR");  // to look at them
    const struct {
        const char* layout;
        int pages;
        std::vector<const char*> patterns;
        QStringList links = {};
    } cases[] = {
        {"Auftragsliste.fr3",
         3,
         {"Aufträge nach Kunden", "Auftrag +Datum +Betrag", "Kunde 1: Kunde 1 GmbH",
          "1001 +16\\.03\\.2023 +1\\.487,50 €", "1 x Schraube M3 +0,25", "10 x Dübel\\n", "Seite 1 von 2",
          "Seite 2 von 2", "Gesamtsumme 17\\.875,00 €", "Artikel 5 +49,95", "20 Aufträge, größter 1825",
          "Gesprächsnotiz 90: Lieferung bestätigt\\.", "Karte 1 von 1"}},
        {"Skriptbericht.fr3",
         2,
         {"Aufträge mit Betrag \\(Skript\\)", "1\\. +1001 Kunde_1_GmbH +1\\.487,50", "Gezeigt: \\d+, ausgelassen: \\d+",
          "Erster Monat: Januar", "Zahl und Quadrat", "12 +144"}},
        {"Kundenauftraege.fr3",
         3,
         {"^Kunden, Aufträge und Positionen\\n",
          "1 Kunde 1 GmbH, Köln\\n +Auftrag +Datum +Betrag\\n +1001 +16\\.03\\.2023 +1\\.487,50 €\\n +1 x Schraube M3 "
          "zu 0,25\\n +10 x Dübel zu 0\\n +2 Positionen",
          "Summe Kunde 1 GmbH: 3\\.112,50 €", "Kunden bis hier: 4\\n +Seite 1 von 3",
          "Kunden, Aufträge und Positionen \\(Fortsetzung\\)", "Summe Kunde 8 GmbH: 100,00 €\\n\\s+Geprüft \\(1\\)",
          "Geprüft \\(3\\): _+\\n\\s+Kunden bis hier: 8\\n +Seite 3 von 3"},
         {"--link", "Auftraege.Kunde=Kunden.Nr"}},
    };
    for (const auto& c : cases) {
        const QString out = (keep.isEmpty() ? dir.path() : keep) + u'/' + QLatin1String(c.layout) + ".pdf";
        expectPdf(QStringList{demo + QLatin1String(c.layout), out} + tables + c.links, out, c.pages, c.patterns,
                  c.layout);
    }
}

TEST(FormwerkExportPdf, NamesTheCauseOfEveryFailureAndLeavesNoFile)
{
    const QString table = "Kunden=" + exportFixture("kunden.csv");
    const QString liste = exportFixture("liste.fr3");
    const QString quoted = QRegularExpression::escape(exporttest::fixture("export", ""));
    const FailureCase cases[] = {
        {"missing layout", {exportFixture("fehlt.fr3"), "OUT"}, 1, quoted + "fehlt\\.fr3: the file does not exist"},
        {"table that does not read",
         {liste, "OUT", "--table", "Kunden=" + exportFixture("kunden-kaputt.csv")},
         1,
         quoted + "kunden-kaputt\\.csv: Zeile 3, Feld NR: 'zwei' passt nicht zum Typ LargeInt \\(--table Kunden\\)"},
        {"table file missing",
         {liste, "OUT", "--table", "Kunden=DIR/fehlt.csv"},
         1,
         "DIR/fehlt\\.csv: No such file or directory \\(--table Kunden\\)"},
        {"two tables of one name",
         {liste, "OUT", "--table", table, "--table", table},
         1,
         ".*kunden\\.csv: a second table named Kunden \\(--table Kunden\\)"},
        {"link to a table not given",
         {liste, "OUT", "--table", table, "--link", "Kunden.NR=Fehlt.NR"},
         1,
         "--link Kunden\\.NR=Fehlt\\.NR: no --table is named Fehlt"},
        {"link over a field the table lacks",
         {liste, "OUT", "--table", table, "--table", QString(table).replace("Kunden=", "Zwei="), "--link",
          "Zwei.NR=Kunden.PLZ"},
         1,
         "--link Zwei\\.NR=Kunden\\.PLZ: the table Kunden has no field 'PLZ'"},
        {"links in a circle",
         {liste, "OUT", "--table", table, "--table", QString(table).replace("Kunden=", "Zwei="), "--link",
          "Zwei.NR=Kunden.NR", "--link", "Kunden.NR=Zwei.NR"},
         1,
         "--link Kunden\\.NR=Zwei\\.NR: the links form a circle"},
        {"script that does not compile", {exportFixture("skriptsyntax.fr3"), "OUT"}, 1, ".*line 3.*"},
        {"event that fails",
         {exportFixture("skriptfehler.fr3"), "OUT"},
         1,
         "Text: OnBeforePrint: line 6, column 3: Division by zero"},
        {"text that grows without end",
         {exportFixture("wachsend.fr3"), "OUT"},
         1,
         ".*Text too long: \\d+ characters \\(at most 100000000\\).*"},
        {"output folder missing",
         {liste, "DIR/fehlt/out.pdf", "--table", table},
         1,
         "DIR/fehlt/out\\.pdf: the folder DIR/fehlt does not exist"},
        {"page beyond the report",
         {liste, "OUT", "--table", table, "--pages", "1,2"},
         1,
         "--pages 1,2: the report has 1 page"},
        {"page range backwards", {liste, "OUT", "--pages", "3-1"}, 2, "--pages 3-1: '3-1' runs backwards"},
        {"time-out not a number",
         {liste, "OUT", "--timeout", "bald"},
         2,
         "--timeout: 'bald' is not a number of seconds"},
        {"company database missing",
         {liste, "OUT", "--data", "DIR/FIRMA.FDB"},
         1,
         "DIR/FIRMA\\.FDB: .+"},  // the server's or engine's own words
        {"endless script, time-out",
         {exportFixture("endlos.fr3"), "OUT", "--timeout", "1"},
         124,
         "stopped: the run took longer than 1 s \\(--timeout\\)"},
        {"endless script, SIGTERM", {exportFixture("endlos.fr3"), "OUT"}, 143, "stopped by SIGTERM", 1000},
    };
    // Wrong arguments give one line and the usage, as --help prints it.
    const qsizetype usageLines = runExport({QStringLiteral("--help")}).out.trimmed().count(u'\n') + 1;
    ASSERT_GE(usageLines, 2);
    for (const FailureCase& c : cases) {
        QTemporaryDir dir;
        QStringList arguments;
        for (QString argument : c.arguments)
            arguments << (argument == QLatin1String("OUT") ? dir.filePath(QStringLiteral("out.pdf"))
                                                           : argument.replace(QLatin1String("DIR"), dir.path()));
        const ExportRun run = runExport(arguments, c.sigtermAfterMs);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.errLines.join(u'\n').toStdString();
        ASSERT_FALSE(run.errLines.isEmpty()) << c.name;
        // One line, or for wrong arguments one line and the usage.
        EXPECT_EQ(run.errLines.size(), c.status == 2 ? 1 + usageLines : 1)
            << c.name << ": " << run.errLines.join(u'\n').toStdString();
        const QString pattern =
            QStringLiteral("formwerk-export: ") + QString(c.line).replace(QLatin1String("DIR"), dir.path());
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(run.errLines[0]).hasMatch())
            << c.name << ": " << run.errLines[0].toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()) << c.name;
        EXPECT_LT(run.seconds, 20) << c.name;
    }
}

// A really full file system (a small tmpfs filled to the last byte): the one
// line names the output and the file system's reason, the old file stays and
// no temporary file is left; in both forms of the program.
TEST(FormwerkExportPdf, NamesTheOutputAndTheReasonOnAFullDisk)
{
    const QString liste = exportFixture("liste.fr3");
    const struct {
        const char* name;
        const char* out;
        QStringList options;
    } cases[] = {
        {"PDF", "out.pdf", {"--table", "Kunden=" + exportFixture("kunden.csv")}},
        {"layout written again", "out.fr3", {}},
    };
    for (const auto& c : cases) {
        testsupport::SmallTmpfs disk(256 * 1024);
        FW_REQUIRE_TMPFS(disk);
        const QString out = disk.filePath(QLatin1String(c.out));
        testsupport::writeFile(out, "alt");
        disk.fill();
        const ExportRun run = runExport(QStringList{liste, out} + c.options);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.errLines,
                  QStringList{"formwerk-export: " + out + ": cannot write the file: No space left on device"})
            << c.name;
        EXPECT_EQ(testsupport::readFile(out), "alt") << c.name;
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << c.name;
    }
}

// What a script says (ShowMessage, the text of an exception) reaches
// standard error with its control characters escaped: ESC and BEL cannot
// act on the terminal, and the failure stays one line.
TEST(FormwerkExportPdf, EscapesControlCharactersOnStandardError)
{
    QTemporaryDir dir;
    const ExportRun run = runExport({exportFixture("steuerzeichen.fr3"), dir.filePath(QStringLiteral("out.pdf"))});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errLines.size(), 3) << run.errLines.join(u'\n').toStdString();
    EXPECT_EQ(run.errLines[0], QStringLiteral("[Information] : Achtung\\x1b[2J\\x07 fertig"));
    EXPECT_EQ(run.errLines[1], QStringLiteral("zweite Zeile -> OK"));
    EXPECT_TRUE(run.errLines[2].startsWith(QStringLiteral("formwerk-export: ")));
    EXPECT_TRUE(run.errLines[2].endsWith(QStringLiteral("kaputt\\x1b]0;Titel\\x07\\nzweite")))
        << run.errLines[2].toStdString();
    for (const QString& line : run.errLines)
        for (QChar c : line)
            EXPECT_TRUE(c == u'\t' || (c >= u' ' && c != u'\x7f' && (c < u'\x80' || c > u'\x9f')))
                << "control character " << int(c.unicode()) << " in " << line.toStdString();
}

// Short of open files or of memory, wherever the run stops, it ends with
// status 1 and its one line, never with an abort (an exception of no known
// kind, a fatal error of Qt). The limits are swept, as where each run fails
// depends on what the libraries open; each case names the failure it must
// meet at one of them (the watcher of signals, made first of all; a layout
// too large to hold).
TEST(FormwerkExportPdf, EndsWithOneLineWhenShortOfFilesOrMemory)
{
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("gross.fr3"));
    testsupport::writeFile(large, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.9.3\">"
                                  "<TfrxReportPage Name=\"P\"><TfrxMemoView Name=\"M\" Text=\"" +
                                      QByteArray(40 << 20, 'x') + "\"/></TfrxReportPage></TfrxReport>\n");
    const QString out = dir.filePath(QStringLiteral("out"));
    std::vector<rlim_t> files, bytes;
    for (rlim_t n = 3; n <= 14; ++n)
        files.push_back(n);
    for (rlim_t mib = 100; mib <= 400; mib += 50)
        bytes.push_back(mib << 20);
    const struct {
        const char* name;
        int resource;
        const std::vector<rlim_t>& limits;
        QStringList arguments;
        QString met;  // a pattern of the line at one of the limits
    } cases[] = {
        {"open files, PDF",
         RLIMIT_NOFILE,
         files,
         {exportFixture("liste.fr3"), out + ".pdf", "--table", "Kunden=" + exportFixture("kunden.csv")},
         "formwerk-export: cannot watch for signals: .*"},
        {"address space, layout again", RLIMIT_AS, bytes, {large, out + ".fr3"}, "formwerk-export: out of memory"},
    };
    QStringList unmet;
    for (const auto& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer reserves terabytes of address space for its shadow
        // memory and cannot start under a limit of it.
        if (c.resource == RLIMIT_AS) {
            unmet << QStringLiteral("%1 (not under AddressSanitizer)").arg(QLatin1String(c.name));
            continue;
        }
#endif
        bool met = false;
        for (const rlim_t limit : c.limits) {
            const int resource = c.resource;
            const ExportRun run = runExport(c.arguments, -1, [resource, limit] {
                const rlimit value{limit, limit};
                ::setrlimit(resource, &value);
            });
            const QString said = run.errLines.join(u'\n');
            // Too few files for the system to load the program's libraries: it never ran.
            if (run.status == 127 && said.contains(QLatin1String("error while loading shared libraries")))
                continue;
            EXPECT_TRUE(run.status == 0 || run.status == 1) << c.name << " at " << limit << ": " << run.status << "\n"
                                                            << said.toStdString();
            // Libraries may add lines of their own (fontconfig without its configuration).
            const QStringList ours = run.errLines.filter(QRegularExpression(QStringLiteral("^formwerk-export: ")));
            EXPECT_EQ(ours.size(), run.status == 1 ? 1 : 0) << c.name << " at " << limit << ":\n" << said.toStdString();
            EXPECT_FALSE(said.contains(QLatin1String("terminate"))) << c.name << ":\n" << said.toStdString();
            met = met || (ours.size() == 1 &&
                          QRegularExpression(QRegularExpression::anchoredPattern(c.met)).match(ours[0]).hasMatch());
        }
        if (!met)
            unmet << QStringLiteral("%1 (no limit tried failed as '%2')").arg(QLatin1String(c.name), c.met);
    }
    if (!unmet.isEmpty())
        GTEST_SKIP() << "not met on this machine: " << unmet.join(QStringLiteral("; ")).toStdString()
                     << "; every run that failed ended with its one line";
}

}  // namespace
