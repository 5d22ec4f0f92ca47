// The error table and the error log file, and print jobs whose sections fail
// without any database: no data path, or an embedded database (which never
// makes the Firebird connection a job needs).
#include "JobForm.h"
#include "common/TestSupport.h"
#include "platform/dataset/MemTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Walks the table from its first row and leaves the cursor at the end. Each row becomes "Kopf |
// Text", so one list comparison covers order, grouping and content.
QStringList rowsOf(ds::MemTable& table)
{
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next())
        rows << table.FieldByName("Kopf").AsString() + " | " + table.FieldByName("Text").AsString();
    return rows;
}

}  // namespace

TEST(ErrorLog, MessagesGroupUnderTheirExactHeader)
{
    QTemporaryDir dir;
    JobForm form(dir.path(), {});
    EXPECT_FALSE(form.Session().TA_Errors->Active()) << "closed at start";
    // 62 characters with the brackets, more than the 50 the table keeps. Both entries under it
    // stay separate rows although their stored headers are equal, whereas the two "[A]" entries
    // merge into one.
    const QString longHeader = "[" + QString(60, 'x') + "]";
    form.AddError("[A]", "eins");
    form.AddError("[a]", "zwei");
    form.AddError("[A]", "drei\r\nvier");
    form.AddError(longHeader, "lang 1");
    form.AddError(longHeader, "lang 2");
    EXPECT_EQ(rowsOf(*form.Session().TA_Errors),
              QStringList({"[A] | eins\r\ndrei\r\nvier", "[a] | zwei", longHeader.left(50) + " | lang 1",
                           longHeader.left(50) + " | lang 2"}));

    // The blanks around the file name must be dropped, or the log would not be found under job.log
    // below.
    form.FJobLines = {"ErrorFilename=  " + dir.filePath("job.log") + " "};
    form.WriteErrorLog();
    // Each row is written as an empty line, the header and the text, so the file begins with a
    // line break.
    EXPECT_EQ(readFile(dir.filePath("job.log")), "\r\n[A]\r\neins\r\ndrei\r\nvier\r\n\r\n[a]\r\nzwei\r\n\r\n" +
                                                     longHeader.left(50).toLatin1() + "\r\nlang 1\r\n\r\n" +
                                                     longHeader.left(50).toLatin1() + "\r\nlang 2\r\n");
}

// Adding an entry costs the same however many headers the table holds
// already: eight times the entries take about eight times as long (a search
// through the table for each one made it about 64 times). Processor time of
// this thread, the best of three runs, so a busy machine does not count.
TEST(ErrorLog, AddingEntriesGrowsLinearly)
{
    QTemporaryDir dir;
    const auto seconds = [&dir](int count) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            // A new form for each run starts with an empty table; otherwise later runs would
            // measure a fuller one.
            JobForm form(dir.path(), {});
            timespec start{}, end{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
            for (int i = 0; i < count; ++i)
                form.AddError(QString("[Abschnitt %1]").arg(i), "Datenbankverbindung ist fehlgeschlagen!");
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
            // Every header differs by its number, so no entries merge and the row count must equal
            // the number of calls.
            EXPECT_EQ(form.Session().TA_Errors->RecordCount(), count);
            // The nanosecond difference may be negative and the sum still holds: from 1.9 s to 2.1
            // s gives 1 - 0.8 = 0.2 s.
            best = std::min(best, double(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
        }
        return best;
    };
    const double few = seconds(1000);
    const double many = seconds(8000);
    // The limit of 24 leaves linear growth (about 8) three times its room and still lies well
    // below the 64 of quadratic growth.
    EXPECT_LT(many / few, 24.0) << "1000 entries: " << few << " s, 8000 entries: " << many << " s";
}

TEST(ErrorLog, LineBreaksOfAnyKindAndTheCodePage)
{
    QTemporaryDir dir;
    JobForm form(dir.path(), {});
    // A lone LF, a lone CR and a CR LF pair each end up as one CR LF, and the empty line before
    // "d" survives. In windows-1252 Ä is the byte C4 and the euro sign 80.
    form.AddError("[Ä]", "a\nb\rc\r\n\r\nd €");
    // An empty text still yields the header, followed by one empty line.
    form.AddError("[Report laden]", "");
    // The key is matched without regard to case.
    form.FJobLines = {"errorfilename=" + dir.filePath("x.er3")};
    form.WriteErrorLog();
    EXPECT_EQ(readFile(dir.filePath("x.er3")), "\r\n[\xC4]\r\na\r\nb\r\nc\r\n\r\nd \x80\r\n\r\n[Report laden]\r\n\r\n");
}

TEST(ErrorLog, JobsWithFailingSectionsWriteTheLog)
{
    QTemporaryDir dir;
    ScopedBasisValue exePath("ExePath", dir.path() + "/");
    writeFile(dir.filePath("kasse.abs"), "");  // an empty file is an empty embedded database
    const struct {
        const char* name;
        QStringList job;
        const char* logFile;
        QByteArray log;
    } cases[] = {
        {"two failing sections",
         {"[A]", "BELEG_1=R|RE|4711|2", "[B]", "Datenpfad=%DIR%/fehlt.abs", "BELEG_1=R|RE|4712"},
         "FORMWERK.ER3",
         "\r\n[A]\r\n" + FailedEntry + "\r\n[B]\r\n" + FailedEntry},
        {"an open embedded database is still no connection for a job",
         {"[Kasse]", "Datenpfad=%DIR%/kasse.abs", "BELEG_1=R"},
         "FORMWERK.ER3",
         "\r\n[Kasse]\r\n" + FailedEntry},
        {"no header; a header with blanks in front; an empty section",
         {"BELEG_1=R", " [X]", "BELEG_2=R", "[]", "ErrorFilename=%DIR%/auftrag.log"},
         "auftrag.log",
         "\r\n_XXX_\r\n" + FailedEntry.trimmed() + "\r\n" + FailedEntry + "\r\n[]\r\n" + FailedEntry},
        {"no section, no failure", {}, "FORMWERK.ER3", ""},
        {"lines before the first header that only name the log do nothing",
         {"ErrorFilename=%DIR%/auftrag.log", "", "; Kommentar", "[A]", "BELEG_1=R"},
         "auftrag.log",
         "\r\n[A]\r\n" + FailedEntry},
        {"a job of nothing but the log's name logs nothing", {"ErrorFilename=%DIR%/auftrag.log"}, "auftrag.log", ""},
        {"lines before the first header with a data path are a section",
         {"Datenpfad=", "[A]", "BELEG_1=R"},
         "FORMWERK.ER3",
         "\r\n_XXX_\r\n" + FailedEntry + "\r\n[A]\r\n" + FailedEntry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows share one log name, so a file left by the row before must not pass for this
        // one's.
        QFile::remove(dir.filePath(c.logFile));
        JobForm form(dir.path(), {});
        // Taken by value because replace() changes the string in place and the table is const.
        for (QString line : c.job)
            form.FJobLines << line.replace("%DIR%", dir.path());
        // No expected log contains this entry: a job run has to start by discarding earlier
        // errors, even when it has no sections.
        form.AddError("[alt]", "from before the job");
        form.RunPrintJobs();
        // In the row with " [X]" two failures stand under _XXX_, merged like any entries with the
        // same header, before the one under "[]".
        EXPECT_EQ(readFile(dir.filePath(c.logFile)), c.log);
        EXPECT_TRUE(form.Session().SectionLines().isEmpty());
    }
}

TEST(ErrorLog, UnwritableLogThrows)
{
    QTemporaryDir dir;
    JobForm form(dir.path(), {});
    // The folder "fehlt" is never created, so the log cannot be opened and the failure has to
    // reach the caller as an exception.
    form.FJobLines = {"ErrorFilename=" + dir.filePath("fehlt/job.log")};
    form.AddError("[A]", "x");
    EXPECT_THROW(form.WriteErrorLog(), std::runtime_error);
}
