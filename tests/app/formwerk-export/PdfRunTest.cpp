// formwerk-export REPORT.fr3 OUT.pdf: a report over a CSV table with a
// variable and a page choice written to PDF; and every way a run fails or is
// stopped, each with its status, one line naming the cause, and no file.

#include "ExportRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

struct FailureCase {
    const char* name;
    QStringList arguments;  // OUT and DIR stand for the output file and the temporary folder
    int status;
    QString line;  // a pattern for the first line on standard error
    int sigtermAfterMs = -1;
};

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
        {"script that does not compile", {exportFixture("skriptsyntax.fr3"), "OUT"}, 1, ".*line 3.*"},
        {"event that fails",
         {exportFixture("skriptfehler.fr3"), "OUT"},
         1,
         ".*\"Text\".*OnBeforePrint.*line 6.*Division by zero"},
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
         "DIR/FIRMA\\.FDB: the company database does not exist \\(--data\\)"},
        {"endless script, time-out",
         {exportFixture("endlos.fr3"), "OUT", "--timeout", "1"},
         124,
         "stopped: the run took longer than 1 s \\(--timeout\\)"},
        {"endless script, SIGTERM", {exportFixture("endlos.fr3"), "OUT"}, 143, "stopped by SIGTERM", 1000},
    };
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
        EXPECT_EQ(run.errLines.size(), c.status == 2 ? 4 : 1)
            << c.name << ": " << run.errLines.join(u'\n').toStdString();
        const QString pattern =
            QStringLiteral("formwerk-export: ") + QString(c.line).replace(QLatin1String("DIR"), dir.path());
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(run.errLines[0]).hasMatch())
            << c.name << ": " << run.errLines[0].toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()) << c.name;
        EXPECT_LT(run.seconds, 20) << c.name;
    }
}

}  // namespace
