// Runs the real Quendl program against a recording stand-in of vq17 (and
// against the shipped sample library) and checks what reached entry 1, the
// current folder it saw, and the exit status the shell gets.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts a copied Quendl program in a temporary folder and checks what it passed to the library
// beside it and how it ended. LauncherFolder prepares program and library, and its run method
// hands the recorder its record file and result through environment variables, then gathers
// everything into an Outcome. The tests vary the arguments, the library's result, the program's
// name and the library found, and the last one uses the sample library, which is judged by its
// output and status.
struct Outcome {
    // Stays -1 for a crash, which no normal exit can give, because a Unix exit status lies between
    // 0 and 255.
    int status = -1;
    QStringList calls; // "mode number folder" per call of entry 1
    QString output;
};

// A folder holding a copy of Quendl (under the given file name) and, when
// given, a copy of a library as libvq17.so beside it.
class LauncherFolder {
public:
    explicit LauncherFolder(const QString& programName = "Quendl", const QString& library = RECORDER_LIBRARY)
    {
        program = dir.filePath(programName);
        EXPECT_TRUE(QFile::copy(QUENDL_PROGRAM, program));
        QFile(program).setPermissions(QFile::permissions(QUENDL_PROGRAM));
        // An empty name leaves the folder without a library, so that the loader's refusal can be
        // tested.
        if (!library.isEmpty()) {
            EXPECT_TRUE(QFile::copy(library, dir.filePath("libvq17.so")));
        }
    }

    Outcome run(const QStringList& args, const QString& result = "0", const QString& workingFolder = QDir::tempPath(),
                const QString& libraryPath = QString())
    {
        // The recorder appends to its file, so each run gets a new folder. Otherwise a second run
        // of the same LauncherFolder would also see the calls of the first.
        QTemporaryDir records;
        const QString recordFile = records.filePath("calls.txt");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VQ17_RECORD", recordFile);
        env.insert("VQ17_RESULT", result);
        if (!libraryPath.isEmpty())
            env.insert("LD_LIBRARY_PATH", libraryPath);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingFolder);
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(10000));
        Outcome run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        QFile file(recordFile);
        // If the recorder was not called there is no file, and calls stays empty, which the loader
        // tests rely on.
        if (file.open(QIODevice::ReadOnly))
            run.calls = QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
        return run;
    }

    // getcwd reports a path with symbolic links resolved, so the expected folder must be canonical
    // too or the comparison could fail on a linked temporary folder.
    QString folder() const { return QFileInfo(dir.path()).canonicalFilePath(); }

    // Owns the folder on disk, which is removed together with this object, so program is only
    // usable while it lives.
    QTemporaryDir dir;
    QString program;
};

struct WordsCase {
    const char* name;
    QStringList args;
    int mode;
    int number;
};

} // namespace

TEST(Quendl, CommandWordsBecomeModeAndNumber)
{
    // The expected values treat the arguments as one line split at blanks, so "0 12" equals "0"
    // and "12", and empty arguments vanish. Only the exact word 0 gives mode 0, and all else, even
    // 00, gives 1. The number stays 5 unless the second word is all digits and at most 2147483647.
    const WordsCase cases[] = {
        {"no arguments", {}, 1, 5},
        {"single 0", {"0"}, 0, 5},
        {"single 1", {"1"}, 1, 5},
        {"0 and 12", {"0", "12"}, 0, 12},
        {"0 12 as one argument", {"0 12"}, 0, 12},
        {"second word not all digits", {"0", "1a"}, 0, 5},
        {"first word not 0", {"x", "7"}, 1, 7},
        {"trailing blank", {"0 "}, 0, 5},
        {"empty second argument", {"0", ""}, 0, 5},
        {"00 is not 0", {"00"}, 1, 5},
        {"0x is not 0", {"0x", "3"}, 1, 3},
        {"leading and repeated blanks", {"", "0", "", "", "12"}, 0, 12},
        {"third word ignored", {"0", "12", "99"}, 0, 12},
        {"leading zeros", {"1", "007"}, 1, 7},
        {"number 0", {"0", "0"}, 0, 0},
        {"minus sign is no digit", {"0", "-3"}, 0, 5},
        {"largest 32-bit number", {"0", "2147483647"}, 0, 2147483647},
        {"too large for 32 bits", {"0", "2147483648"}, 0, 5},
        {"only blanks", {" "}, 1, 5},
    };
    LauncherFolder folder;
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = folder.run(c.args);
        EXPECT_EQ(run.status, 0);
        // Must be an ASSERT, because the next check reads calls[0].
        ASSERT_EQ(run.calls.size(), 1);
        EXPECT_EQ(run.calls[0].section(' ', 0, 1), QString("%1 %2").arg(c.mode).arg(c.number));
    }
}

TEST(Quendl, ExitStatusIsTheLow16BitsAsSignedNumber)
{
    // The shell sees the signed 16-bit value modulo 256.
    const struct {
        // Passed as text, which the recorder reads with base 0, so hexadecimal works. For 0x12345
        // the low 16 bits are 0x2345, of which the shell sees 0x45.
        const char* result;
        int status;
    } cases[] = {{"0", 0},    {"7", 7},   {"65535", 255},    {"-1", 255},
                 {"-2", 254}, {"258", 2}, {"0x12345", 0x45}, {"65536", 0}};
    LauncherFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(folder.run({}, c.result).status, c.status);
    }
}

TEST(Quendl, SwitchesToItsOwnFolderOnlyUnderItsOwnName)
{
    QTemporaryDir elsewhere;
    const QString startFolder = QFileInfo(elsewhere.path()).canonicalFilePath();

    LauncherFolder named;
    Outcome run = named.run({"1"}, "0", startFolder);
    ASSERT_EQ(run.calls.size(), 1);
    // Takes everything from the third word on, so a folder name with blanks stays whole.
    EXPECT_EQ(run.calls[0].section(' ', 2), named.folder());

    LauncherFolder renamed("Pruefer");
    run = renamed.run({"1"}, "0", startFolder);
    ASSERT_EQ(run.calls.size(), 1);
    EXPECT_EQ(run.calls[0].section(' ', 2), startFolder);
}

TEST(Quendl, TheLibraryBesideTheProgramWinsAndAMissingEntryStopsTheLoader)
{
    const QString noEntryFolder = QFileInfo(NOENTRY_LIBRARY).absolutePath();

    LauncherFolder withRecorder;
    // Status 3 and one recorded call can only come from the recorder, although LD_LIBRARY_PATH
    // names the other library's folder. The Linux loader searches a DT_RPATH before that variable
    // but a DT_RUNPATH after it, so how Quendl is linked matters here.
    Outcome run = withRecorder.run({"0", "9"}, "3", QDir::tempPath(), noEntryFolder);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.calls.size(), 1);

    LauncherFolder withoutLibrary("Quendl", QString());
    run = withoutLibrary.run({"0", "9"});
    EXPECT_EQ(run.status, 127); // the loader's refusal
    EXPECT_TRUE(run.calls.isEmpty());

    LauncherFolder withoutEntry("Quendl", NOENTRY_LIBRARY);
    run = withoutEntry.run({"0", "9"});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.calls.isEmpty());
}

TEST(Quendl, SampleLibraryChecksTheFreeSpaceOfTheProgramFolder)
{
    LauncherFolder folder("Quendl", SAMPLE_LIBRARY);
    // Mode 1 prints the report, and a requirement of 0 MiB is met on any disk. The folder reported
    // is the program's own, although run starts it in the temporary folder.
    Outcome run = folder.run({"1", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.startsWith("vq17: ")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(" free in " + folder.folder() + ", 0 MiB required: OK"))
        << run.output.toStdString();

    // In mode 0 a shortage shows only in the status, and nothing is printed.
    run = folder.run({"0", "2147483647"}); // 2 PiB: more than any test machine has
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.isEmpty());
}
