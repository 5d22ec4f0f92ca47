// "RUVivoro.ini" and the text files under it: names without regard to case,
// first match counts, other lines kept byte for byte, empty values removed.
#include "app/RuvivoroIni.h"
#include "app/session/TextFile.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

struct IniFolder {
    QTemporaryDir dir;
    QString ini() const { return dir.filePath("RUVivoro.ini"); }
};

}  // namespace

TEST(RuvivoroIni, FirstLineOfAnyCaseCountsAndOtherLinesStay)
{
    IniFolder folder;
    writeFile(folder.ini(), "[kein Abschnitt]\nDATENPFAD=erst\ndatenpfad=zweit\nFremd=a=b\nohne Gleich\n");
    TRuvivoroIni ini(folder.dir.path());
    ini.Read();
    EXPECT_EQ(ini.Value("Datenpfad"), "erst");
    EXPECT_EQ(ini.Value("fremd"), "a=b");  // the value runs from the first "=" on
    EXPECT_EQ(ini.Value("Fehlt"), "");
    EXPECT_EQ(ini.Value(" Datenpfad"), "");  // names are not trimmed

    ini.SetValue("Datenpfad", "neu");   // rewrites the first matching line under our spelling
    ini.SetValue("REPORTPFAD", "/r/");  // appended
    ini.Write();
    EXPECT_EQ(readFile(folder.ini()),
              "[kein Abschnitt]\nDatenpfad=neu\ndatenpfad=zweit\nFremd=a=b\nohne Gleich\nREPORTPFAD=/r/\n");
}

TEST(RuvivoroIni, EmptyValueRemovesTheFirstMatchingLineOnly)
{
    IniFolder folder;
    writeFile(folder.ini(), "a=1\nreportpfad=/x/\nb=2\nREPORTPFAD=/y/\n");
    TRuvivoroIni ini(folder.dir.path());
    ini.Read();
    ini.SetValue("REPORTPFAD", "");
    ini.SetValue("Datenpfad", "");  // absent and empty: nothing to do
    ini.Write();
    EXPECT_EQ(readFile(folder.ini()), "a=1\nb=2\nREPORTPFAD=/y/\n");
}

TEST(RuvivoroIni, MissingFileReadsEmptyAndIsCreated)
{
    IniFolder folder;
    TRuvivoroIni ini(folder.dir.path() + "/");
    EXPECT_FALSE(ini.Exists());
    ini.Read();
    EXPECT_TRUE(ini.Lines().isEmpty());
    ini.SetValue("Datenpfad", "server:/db/firma.fdb");
    ini.Write();
    EXPECT_EQ(readFile(folder.ini()), "Datenpfad=server:/db/firma.fdb\n");
}

TEST(RuvivoroIni, WindowsFileKeepsItsCodePageLineEndsAndUntouchedBytes)
{
    IniFolder folder;
    // "Grüße" and "Bär" in windows-1252, CR LF line ends, no final line end.
    writeFile(folder.ini(), "Gr\xFC\xDF"
                            "e=1\r\nDatenpfad=C:\\B\xE4r\\firma.gdb\r\nZ=9");
    TRuvivoroIni ini(folder.dir.path());
    ini.Read();
    EXPECT_EQ(ini.Value("DATENPFAD"), QString::fromUtf8("C:\\Bär\\firma.gdb"));
    ini.SetValue("REPORTPFAD", QString::fromUtf8("C:\\Berichte Ä\\"));
    ini.Write();
    EXPECT_EQ(readFile(folder.ini()),
              "Gr\xFC\xDF"
              "e=1\r\nDatenpfad=C:\\B\xE4r\\firma.gdb\r\nZ=9\r\nREPORTPFAD=C:\\Berichte \xC4\\\r\n");

    // A character the code page lacks turns the file into UTF-8, losing nothing.
    ini.SetValue("REPORTPFAD", QString::fromUtf8("/berichte/€uro–Ω"));
    ini.Write();
    TRuvivoroIni again(folder.dir.path());
    again.Read();
    EXPECT_EQ(again.Value("reportpfad"), QString::fromUtf8("/berichte/€uro–Ω"));
    EXPECT_EQ(again.Value("Datenpfad"), QString::fromUtf8("C:\\Bär\\firma.gdb"));
    EXPECT_TRUE(readFile(folder.ini())
                    .startsWith("Gr\xC3\xBC\xC3\x9F"
                                "e=1\r\n"));
}

TEST(RuvivoroIni, EveryLineKeepsItsOwnLineEnd)
{
    IniFolder folder;
    // Mixed line ends, as editors on either system leave them.
    writeFile(folder.ini(), "a=1\r\nb=2\nDatenpfad=alt\r\nc=3\rREPORTPFAD=/weg/\nd=4");
    TRuvivoroIni ini(folder.dir.path());
    ini.Read();
    ini.SetValue("Datenpfad", "neu");
    ini.SetValue("REPORTPFAD", "");
    ini.SetValue("Neu", "5");
    ini.Write();
    // New lines, and a last line that had none, get the file's usual CR LF.
    EXPECT_EQ(readFile(folder.ini()), "a=1\r\nb=2\nDatenpfad=neu\r\nc=3\rd=4\r\nNeu=5\r\n");
}

TEST(RuvivoroIni, Utf8FileWithByteOrderMarkKeepsIt)
{
    IniFolder folder;
    writeFile(folder.ini(), "\xEF\xBB\xBF"
                            "Datenpfad=/d\xC3\xA4ten\n");
    TRuvivoroIni ini(folder.dir.path());
    ini.Read();
    EXPECT_EQ(ini.Value("Datenpfad"), QString::fromUtf8("/däten"));
    ini.Write();
    EXPECT_EQ(readFile(folder.ini()), "\xEF\xBB\xBF"
                                      "Datenpfad=/d\xC3\xA4ten\n");
}

TEST(RuvivoroIni, FailedWriteThrowsAndLeavesNoFile)
{
    IniFolder folder;
    TRuvivoroIni ini(folder.dir.filePath("fehlt/nicht-da"));
    ini.SetValue("Datenpfad", "x");
    EXPECT_THROW(ini.Write(), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(ini.Path()));
    EXPECT_THROW(ReadTextFile(folder.dir.filePath("fehlt.PRN")), std::runtime_error);
}

TEST(TextFile, SplitLinesAcceptsEveryLineEnd)
{
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb\r\n"), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitLines(""), QStringList());
    EXPECT_EQ(SplitLines("\n"), QStringList({""}));
}
