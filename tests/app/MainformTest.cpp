// The main window in this process: start-up with settings file and command
// line in every form, the deferred scan message, the data path edit and its
// indicator, and the orderly close that writes the settings back.
#include "app/FDesign.h"
#include "common/TestSupport.h"
#include "data/sBasis.h"
#include "platform/system/Questions.h"
#include "platform/system/WindowMessage.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Records the calls into the parts that later steps build in.
class RecordingMainform : public TMainform {
public:
    using TMainform::Connected;
    using TMainform::FDatenpfad;
    using TMainform::FJobLines;
    using TMainform::FReportName;
    using TMainform::FReportPfad;
    using TMainform::SetConnected;
    using TMainform::TMainform;

    // Entries in call order. The tests compare the whole list, so a call that is missing, extra or
    // out of order fails just as one with a wrong argument does.
    QStringList calls;
    // Makes CloseConnections() throw after it has recorded itself, so the attempt still shows in
    // calls.
    bool failClosingConnections = false;

protected:
    // None of the overrides calls its base version: the tests see that TMainform made the call and
    // with which values, but the work itself does not run.
    void SetReportRoot(const QString& folder) override
    {
        // FUpdateCount tells the calls apart: the one for the settings file is expected inside an
        // update (count 1), the one for a report file on the command line outside of it (count 0).
        calls << QString("SetReportRoot(%1) count %2").arg(folder).arg(FUpdateCount);
    }
    void ReadReportDir() override { calls << QString("ReadReportDir(%1, %2)").arg(FReportPfad, FReportName); }
    // The bar joins the lines but also separates the fields of a document line, so
    // "[Beleg]|Datenpfad=/job/db.fdb|BELEG_1=R|A|7" stands for three lines, not five.
    void RunPrintJobs() override { calls << QString("RunPrintJobs(%1)").arg(FJobLines.join('|')); }
    void PreviewReportFile(const QString& fileName) override { calls << "PreviewReportFile(" + fileName + ")"; }
    void CloseConnections() override
    {
        calls << "CloseConnections";
        if (failClosingConnections)
            throw std::runtime_error("Verbindung hängt");
    }
};

// Lets queued start-up work and posted messages run.
void settle()
{
    // Handling one event may queue the next, so a single pass might stop too early. Five passes
    // are a fixed number and do not wait for a condition.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// One row of the start-up table: the input, then the fields, calls and end state expected from it.
// "%DIR%" is also replaced in clipboard, reportPfad and calls, but not in reportName and
// datenpfad, which are compared as they stand.
struct StartCase {
    const char* name;
    QStringList args;       // "%DIR%" stands for the test's temporary folder
    const char* clipboard;  // nullptr: leave the clipboard alone
    const char* reportPfad;
    const char* reportName;
    const char* datenpfad;
    QStringList calls;  // after the settings file's SetReportRoot
    // True for the modes that do their work and close by themselves; the window must then be
    // hidden as well.
    bool ends;
};

// The folder has no trailing separator here, while the rows expect "/alt/berichte/", so they also
// check that it is added. The keys differ in case and a comment line comes first, which reading
// must cope with.
const char* const Settings = "; Einstellungen\nDatenpfad=/alt/firma.fdb\nREPORTPFAD=/alt/berichte\n";

}  // namespace

TEST(Mainform, EveryStartModeSetsItsFieldsAndCallsItsParts)
{
    // Where a mode takes its values from the clipboard, a missing key empties the field instead of
    // keeping the settings file's value: "ReportName=*.fr3" alone leaves folder and data path
    // empty. Print jobs and previews keep the loaded values. For OPEN, text after the last
    // separator counts as a file name, so "C:\Reports" becomes "C:\", while "C:\Reports\" stays
    // whole. The CLIPBOARD catalogue instead completes "/clip/berichte" with a separator and cuts
    // only the path of the job file, which exists, back to its folder.
    const StartCase cases[] = {
        {"no argument",
         {},
         nullptr,
         "/alt/berichte/",
         "",
         "/alt/firma.fdb",
         {"ReadReportDir(/alt/berichte/, )"},
         false},
        {"unknown argument",
         {"sonstwas.txt"},
         nullptr,
         "/alt/berichte/",
         "",
         "/alt/firma.fdb",
         {"ReadReportDir(/alt/berichte/, )"},
         false},
        {"second argument ignored",
         {"egal", "/x/Auftrag.PRN"},
         nullptr,
         "/alt/berichte/",
         "",
         "/alt/firma.fdb",
         {"ReadReportDir(/alt/berichte/, )"},
         false},
        {".FR3 with folder",
         {"/x/berichte/Umsatz.FR3"},
         nullptr,
         "/x/berichte/",
         "Umsatz.FR3",
         "/alt/firma.fdb",
         {"SetReportRoot(/x/berichte/) count 0", "ReadReportDir(/x/berichte/, Umsatz.FR3)"},
         false},
        {".fr3 without folder",
         {"umsatz.fr3"},
         nullptr,
         "",
         "umsatz.fr3",
         "/alt/firma.fdb",
         {"SetReportRoot() count 0", "ReadReportDir(, umsatz.fr3)"},
         false},
        {".FRP preview",
         {"/x/Liste.frp"},
         nullptr,
         "/alt/berichte/",
         "",
         "/alt/firma.fdb",
         {"PreviewReportFile(/x/Liste.frp)", "CloseConnections"},
         true},
        {".PRN job",
         {"%DIR%/auftrag.prn"},
         nullptr,
         "/alt/berichte/",
         "",
         "/alt/firma.fdb",
         {"RunPrintJobs([Beleg]|Datenpfad=/job/db.fdb|BELEG_1=R|A|7)", "CloseConnections"},
         true},
        {"CLIPBOARD catalogue",
         {"clipboard"},
         "ReportName=*.FR3\r\nReportpfad=/clip/berichte\r\nDatenpfad=server:/clip.fdb\r\n",
         "/clip/berichte/",
         "",
         "server:/clip.fdb",
         {"ReadReportDir(/clip/berichte/, )"},
         false},
        {"CLIPBOARD catalogue with a file as folder",
         {"CLIPBOARD"},
         "ReportName=*.fr3\nReportpfad=%DIR%/auftrag.prn\nDatenpfad=d\n",
         "%DIR%/",
         "",
         "d",
         {"ReadReportDir(%DIR%/, )"},
         false},
        {"CLIPBOARD catalogue without folder",
         {"CLIPBOARD"},
         "ReportName=*.fr3\n",
         "",
         "",
         "",
         {"ReadReportDir(, )"},
         false},
        {"CLIPBOARD print job",
         {"Clipboard"},
         "[Beleg]\nReportName=Rechnung.fr3\nBELEG_1=R|A|9\n",
         "/alt/berichte/",
         "",
         "/alt/firma.fdb",
         {"RunPrintJobs([Beleg]|ReportName=Rechnung.fr3|BELEG_1=R|A|9)", "CloseConnections"},
         true},
        {"CLIPBOARD without ReportName",
         {"CLIPBOARD"},
         "Reportpfad=/clip/\n",
         "/alt/berichte/",
         "",
         "/alt/firma.fdb",
         {"RunPrintJobs(Reportpfad=/clip/)", "CloseConnections"},
         true},
        {"OPEN folder without separator",
         {"OPEN"},
         "Reportpfad=C:\\Reports\nReportname=C:\\Reports\\Umsatz.fr3\nDatenpfad=C:\\Daten\\firma.gdb\n",
         "C:\\",
         "Umsatz.fr3",
         "C:\\Daten\\firma.gdb",
         {"ReadReportDir(C:\\, Umsatz.fr3)"},
         false},
        {"OPEN folder with separator",
         {"open"},
         "REPORTPFAD=C:\\Reports\\\nREPORTNAME=x.fr3\n",
         "C:\\Reports\\",
         "x.fr3",
         "",
         {"ReadReportDir(C:\\Reports\\, x.fr3)"},
         false},
        {"OPEN folder from a file name",
         {"Open"},
         "Reportpfad=C:\\Reports\\x.fr3\nDatenpfad=/d.fdb\n",
         "C:\\Reports\\",
         "",
         "/d.fdb",
         {"ReadReportDir(C:\\Reports\\, )"},
         false},
    };

    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so no settings written by one row reach the next. The form is
        // declared later and thus destroyed first, while the folder still exists.
        QTemporaryDir dir;
        // Takes its text by value because replace() changes the string in place.
        auto subst = [&](QString text) { return text.replace("%DIR%", dir.path()); };
        writeFile(dir.filePath("RUVivoro.ini"), Settings);
        // Written with CRLF, while the expected RunPrintJobs entry holds no carriage return:
        // reading the job must strip the line ends. The file also serves the row that gives a file
        // as its report folder.
        writeFile(dir.filePath("auftrag.prn"), "[Beleg]\r\nDatenpfad=/job/db.fdb\r\nBELEG_1=R|A|7\r\n");
        // The clipboard is shared by the whole process, so a row with nullptr may still find an
        // earlier row's text there. That does no harm, as those rows do not ask for the clipboard.
        if (c.clipboard)
            QGuiApplication::clipboard()->setText(subst(c.clipboard));
        QStringList args;
        for (const QString& a : c.args)
            args << subst(a);

        RecordingMainform form(dir.path(), args);
        form.show();
        settle();

        // Every row loads the settings file first, even when the command line then replaces the
        // folder, so this entry always leads.
        QStringList expected = {"SetReportRoot(/alt/berichte/) count 1"};
        for (const QString& call : c.calls)
            expected << subst(call);
        EXPECT_EQ(form.calls, expected);
        EXPECT_EQ(form.FReportPfad, subst(c.reportPfad));
        EXPECT_EQ(form.FReportName, c.reportName);
        EXPECT_EQ(form.FDatenpfad, c.datenpfad);
        // The edit must show the same path as the field behind it, whichever source set it.
        EXPECT_EQ(form.ED_Datenpfad->text(), c.datenpfad);
        EXPECT_EQ(form.Ending(), c.ends);
        EXPECT_EQ(form.isVisible(), !c.ends);
        // join() puts no line end after the last line, so the expected text loses its carriage
        // returns and its final newline. A clipboard text in the table must therefore end in "\n",
        // or chopped(1) would cut off a real character.
        if (c.clipboard) {
            EXPECT_EQ(form.FJobLines.join('\n'), subst(c.clipboard).remove('\r').chopped(1));
        }
    }
}

TEST(Mainform, UnreadableJobFileIsReportedAndTheJobModeStillEnds)
{
    QTemporaryDir dir;
    // Collects the messages for the checks below. It is declared before the form, so it is in
    // place before start-up runs and outlives the form.
    sys::ScriptedQuestions questions;
    // The folder is empty: without a settings file no SetReportRoot entry is recorded, and the job
    // file named here does not exist.
    RecordingMainform form(dir.path(), {dir.filePath("fehlt.PRN")});
    form.show();
    settle();
    // The job runs without lines, so that its log is written (with the reason).
    EXPECT_EQ(form.calls, QStringList({"RunPrintJobs()", "CloseConnections"}));
    // Must stop the test on failure, because the next lines index the first message.
    ASSERT_EQ(questions.messages().size(), 1u);
    EXPECT_EQ(questions.messages()[0].kind, sys::MessageKind::Error);
    EXPECT_TRUE(questions.messages()[0].text.contains("fehlt.PRN"));
    EXPECT_TRUE(form.Ending());
    // The missing settings file is created at the end.
    EXPECT_EQ(readFile(dir.filePath("RUVivoro.ini")), "");
}

TEST(Mainform, CloseWritesTheSettingsBackKeepingOtherLines)
{
    QTemporaryDir dir;
    // The lower-case keys must be found all the same. The new folder line takes the place of the
    // old one and is written as "REPORTPFAD", between the untouched x and y lines.
    writeFile(dir.filePath("RUVivoro.ini"), "x=1\ndatenpfad=/alt.fdb\nreportpfad=/alt/\ny=2\n");
    QGuiApplication::clipboard()->setText("Reportpfad=/neu/berichte/Liste.fr3\nReportname=Liste.fr3\n");
    RecordingMainform form(dir.path(), {"OPEN"});
    form.show();
    settle();
    // Ends through the action, where the other tests call close(). The results are checked without
    // settle(), so the close must be complete when trigger() returns.
    form.acBeenden->trigger();
    EXPECT_TRUE(form.Ending());
    EXPECT_FALSE(form.isVisible());
    // No "Datenpfad" in the job text: the empty data path removes the line.
    EXPECT_EQ(readFile(dir.filePath("RUVivoro.ini")), "x=1\nREPORTPFAD=/neu/berichte/\ny=2\n");

    // A second close does nothing more.
    form.calls.clear();
    // A repeated close must not reach CloseConnections() again, which would leave an entry in the
    // emptied list.
    form.close();
    EXPECT_TRUE(form.calls.isEmpty());
}

TEST(Mainform, MissingSettingsFileChangesNothingAndIsCreatedAtClose)
{
    QTemporaryDir dir;
    RecordingMainform form(dir.path(), {"/b/Umsatz.fr3"});
    form.show();
    settle();
    // With no settings file, only the argument's own calls appear; the leading entry with count 1
    // is absent.
    EXPECT_EQ(form.calls, QStringList({"SetReportRoot(/b/) count 0", "ReadReportDir(/b/, Umsatz.fr3)"}));
    EXPECT_EQ(form.FDatenpfad, "");
    form.close();
    // The empty data path gets no line at all, not "Datenpfad=" without a value.
    EXPECT_EQ(readFile(dir.filePath("RUVivoro.ini")), "REPORTPFAD=/b/\n");
}

TEST(Mainform, FailingCloseOfTheConnectionsStillSavesAndAnEarlyCloseSavesNothing)
{
    QTemporaryDir dir;
    const QByteArray before = "Datenpfad=/alt.fdb\n";
    writeFile(dir.filePath("RUVivoro.ini"), before);
    {
        // The block destroys this form before the file is put back to its first content for the
        // second half.
        RecordingMainform form(dir.path(), {"/neu/x.fr3"});
        form.failClosingConnections = true;
        form.show();
        settle();
        form.close();
        EXPECT_EQ(form.calls.last(), "CloseConnections");
    }
    // The exception must not leave close() or skip the saving. The file had no folder line, so one
    // is added at the end.
    EXPECT_EQ(readFile(dir.filePath("RUVivoro.ini")), "Datenpfad=/alt.fdb\nREPORTPFAD=/neu/\n");
    writeFile(dir.filePath("RUVivoro.ini"), before);

    // Closed before start-up read the file (a signal right after the start):
    // nothing was loaded, so nothing may be wiped.
    RecordingMainform early(dir.path(), {});
    // Neither show() nor settle() comes before the close, so the queued start-up has not run and
    // the form's fields are still empty. Saving them would remove the Datenpfad line.
    early.close();
    EXPECT_TRUE(early.Ending());
    EXPECT_EQ(readFile(dir.filePath("RUVivoro.ini")), before);
}

TEST(Mainform, ScanMessageNeedsItsParameterAndARunningWindow)
{
    QTemporaryDir dir;
    RecordingMainform form(dir.path(), {});
    form.show();
    settle();
    // The baseline of one entry; the sizes checked below count on from here.
    ASSERT_EQ(form.calls, QStringList({"ReadReportDir(, )"}));

    // Qt takes ownership of a posted event and deletes it, so it must come from new and is not
    // freed here.
    QCoreApplication::postEvent(&form, new sys::WindowMessage(WM_READREPORTDIR, 0, 0));
    settle();
    EXPECT_EQ(form.calls.size(), 1);
    QCoreApplication::postEvent(&form, new sys::WindowMessage(WM_READREPORTDIR, READREPORTDIR_PARAM, 0));
    settle();
    EXPECT_EQ(form.calls.size(), 2);

    // QuitPending drops the first waiting message; the copy it posts again
    // keeps its parameter.
    QCoreApplication::postEvent(&form, new sys::WindowMessage(WM_READREPORTDIR, 0, 0));
    QCoreApplication::postEvent(&form, new sys::WindowMessage(WM_READREPORTDIR, READREPORTDIR_PARAM, 0));
    // The message without the parameter is the one dropped. A copy that lost its parameter would
    // be ignored like the first message above and leave the count at 2 instead of 3.
    QuitPending(&form, WM_READREPORTDIR);
    settle();
    EXPECT_EQ(form.calls.size(), 3);

    form.close();
    QCoreApplication::postEvent(&form, new sys::WindowMessage(WM_READREPORTDIR, READREPORTDIR_PARAM, 0));
    settle();
    // The message posted after the close adds nothing: CloseConnections stays the last entry.
    EXPECT_EQ(form.calls,
              QStringList({"ReadReportDir(, )", "ReadReportDir(, )", "ReadReportDir(, )", "CloseConnections"}));
}

TEST(Mainform, WindowAndDataPathEdit)
{
    QTemporaryDir dir;
    RecordingMainform form(dir.path(), {});
    EXPECT_EQ(form.windowTitle(), "ZAM-Reportdesigner");
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.minimumSize(), QSize(450, 300));
    EXPECT_EQ(form.font().family(), "Arial");
    EXPECT_EQ(form.LA_Anzeige->palette().color(QPalette::Window), QColor(255, 0, 0));
    form.show();
    settle();

    // The colour reaches the screen (in a tool bar a label would otherwise
    // paint the button colour).
    EXPECT_EQ(form.LA_Anzeige->grab().toImage().pixelColor(8, 8), QColor(255, 0, 0));
    // Puts the window into the connected state, so that the typing below has something to reset.
    form.SetConnected(true);
    EXPECT_EQ(form.LA_Anzeige->grab().toImage().pixelColor(8, 8), QColor(0, 255, 0));
    form.ED_Datenpfad->setFocus();
    // Sends real key events, so the path reaches FDatenpfad through the edit's own handling. A
    // changed path no longer belongs to the open connection, hence the indicator must fall back to
    // red.
    QTest::keyClicks(form.ED_Datenpfad, "/db.fdb");
    EXPECT_EQ(form.FDatenpfad, "/db.fdb");
    EXPECT_FALSE(form.Connected());
    EXPECT_EQ(form.LA_Anzeige->palette().color(QPalette::Window), QColor(255, 0, 0));
    form.close();
    EXPECT_EQ(readFile(dir.filePath("RUVivoro.ini")), "Datenpfad=/db.fdb\n");
}
