// Which start mode each first argument selects, and the job-text pieces that
// start-up reads.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

// The rows come in near pairs that fix the limits of a match: "OPEN" counts in any case but
// "OPENER" does not, and an ending needs its dot and nothing behind it, so "FRP" and
// "bericht.fr3x" fall back to the catalogue, as does an empty argument.
TEST(CommandLine, FirstArgumentSelectsTheMode)
{
    const struct {
        QStringList args;
        TStartMode mode;
    } cases[] = {
        {{}, TStartMode::Catalogue},
        {{"bericht.frp"}, TStartMode::ReportPreview},
        {{"C:\\Berichte\\Umsatz.FRP"}, TStartMode::ReportPreview},
        {{"/srv/berichte/Umsatz.Fr3"}, TStartMode::ReportFile},
        {{"auftrag.prn"}, TStartMode::PrintJobFile},
        {{"CLIPBOARD"}, TStartMode::Clipboard},
        {{"clipboard"}, TStartMode::Clipboard},
        {{"ClipBoard"}, TStartMode::Clipboard},
        {{"OPEN"}, TStartMode::Open},
        {{"Open"}, TStartMode::Open},
        {{"OPENER"}, TStartMode::Catalogue},
        {{"CLIPBOARD2"}, TStartMode::Catalogue},
        {{"bericht.fr3x"}, TStartMode::Catalogue},
        {{"FRP"}, TStartMode::Catalogue},
        {{"anything"}, TStartMode::Catalogue},
        {{""}, TStartMode::Catalogue},
        {{"nichts", "x.prn"}, TStartMode::Catalogue}, // only the first argument counts
        {{"OPEN", "x.prn"}, TStartMode::Open},
    };
    for (const auto& c : cases) {
        // Names the failing row by its arguments; the row without arguments shows an empty trace.
        SCOPED_TRACE(c.args.join('|').toStdString());
        EXPECT_EQ(StartModeOf(c.args), c.mode);
    }
}

// The cut lies behind the last backslash, slash or colon, and the separator stays with the folder.
// Both parts joined give the path again in every row, so "C:\Reports" without a final separator
// has "Reports" as its file name.
TEST(CommandLine, FolderAndFileNameParts)
{
    const struct {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {
        {"C:\\Reports", "C:\\", "Reports"},
        {"C:\\Reports\\", "C:\\Reports\\", ""},
        {"C:\\Reports\\x.fr3", "C:\\Reports\\", "x.fr3"},
        {"/srv/reports/x.fr3", "/srv/reports/", "x.fr3"},
        {"D:x.fr3", "D:", "x.fr3"},
        {"\\\\server\\share/mixed\\x.fr3", "\\\\server\\share/mixed\\", "x.fr3"},
        {"x.fr3", "", "x.fr3"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.file);
    }
}

TEST(CommandLine, JobValuesIgnoreCaseAndTheFirstOccurrenceCounts)
{
    // Two lines differ only in the case of "reportname", and the earlier one must win. "Datenpfad"
    // stands below the second heading, so a heading does not end the search.
    const QStringList job = {"[Kopf]",       "reportname=*.FR3", "ReportPfad=C:\\R\\", "[Abschnitt 2]",
                             "REPORTNAME=x", "Datenpfad=a=b",    " Datenpfad=blank"};
    EXPECT_EQ(JobValue(job, "ReportName"), "*.FR3");
    EXPECT_EQ(JobValue(job, "Reportpfad"), "C:\\R\\");
    // Only the first "=" separates name and value; later ones belong to the value.
    EXPECT_EQ(JobValue(job, "DATENPFAD"), "a=b");
    // A missing name gives an empty text, not an error.
    EXPECT_EQ(JobValue(job, "ErrorFilename"), "");
    EXPECT_TRUE(IsCatalogueJob(job));

    EXPECT_TRUE(IsCatalogueJob({"ReportName=*.fr3"}));
    EXPECT_FALSE(IsCatalogueJob({"ReportName=Rechnung.fr3"}));
    // The value is compared with its trailing blank, so this is no catalogue job.
    EXPECT_FALSE(IsCatalogueJob({"ReportName=*.fr3 "}));
    EXPECT_FALSE(IsCatalogueJob({"Reportpfad=C:\\R\\"})); // no ReportName: a print job
    EXPECT_FALSE(IsCatalogueJob({}));
}

TEST(CommandLine, TrailingSeparator)
{
    // An empty path stays empty; adding a separator would turn it into the root folder.
    EXPECT_EQ(WithTrailingSeparator(""), "");
    EXPECT_EQ(WithTrailingSeparator("/r"), "/r/");
    EXPECT_EQ(WithTrailingSeparator("/r/"), "/r/");
    // A final backslash counts as a separator too, so no slash is added behind it.
    EXPECT_EQ(WithTrailingSeparator("C:\\R\\"), "C:\\R\\");
}
