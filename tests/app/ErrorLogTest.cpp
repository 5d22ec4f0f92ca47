// The error table and the error log file, and print jobs whose sections fail
// without any database: no data path, or an embedded database (which never
// makes the Firebird connection a job needs).
#include "JobForm.h"
#include "common/TestSupport.h"
#include "platform/dataset/MemTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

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
    EXPECT_FALSE(form.TA_Errors->Active()) << "closed at start";
    const QString longHeader = "[" + QString(60, 'x') + "]";
    form.AddError("[A]", "eins");
    form.AddError("[a]", "zwei");
    form.AddError("[A]", "drei\r\nvier");
    form.AddError(longHeader, "lang 1");
    form.AddError(longHeader, "lang 2");
    EXPECT_EQ(rowsOf(*form.TA_Errors),
              QStringList({"[A] | eins\r\ndrei\r\nvier", "[a] | zwei", longHeader.left(50) + " | lang 1",
                           longHeader.left(50) + " | lang 2"}));

    form.FJobLines = {"ErrorFilename=  " + dir.filePath("job.log") + " "};
    form.WriteErrorLog();
    EXPECT_EQ(readFile(dir.filePath("job.log")), "\r\n[A]\r\neins\r\ndrei\r\nvier\r\n\r\n[a]\r\nzwei\r\n\r\n" +
                                                     longHeader.left(50).toLatin1() + "\r\nlang 1\r\n\r\n" +
                                                     longHeader.left(50).toLatin1() + "\r\nlang 2\r\n");
}

TEST(ErrorLog, LineBreaksOfAnyKindAndTheCodePage)
{
    QTemporaryDir dir;
    JobForm form(dir.path(), {});
    form.AddError("[Ä]", "a\nb\rc\r\n\r\nd €");
    form.AddError("[Report laden]", "");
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath(c.logFile));
        JobForm form(dir.path(), {});
        for (QString line : c.job)
            form.FJobLines << line.replace("%DIR%", dir.path());
        form.AddError("[alt]", "from before the job");
        form.RunPrintJobs();
        EXPECT_EQ(readFile(dir.filePath(c.logFile)), c.log);
        EXPECT_TRUE(form.FSectionLines.isEmpty());
    }
}

TEST(ErrorLog, UnwritableLogThrows)
{
    QTemporaryDir dir;
    JobForm form(dir.path(), {});
    form.FJobLines = {"ErrorFilename=" + dir.filePath("fehlt/job.log")};
    form.AddError("[A]", "x");
    EXPECT_THROW(form.WriteErrorLog(), std::runtime_error);
}
