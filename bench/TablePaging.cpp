// bench_table_paging: TsTable stepping and locating in a table of 1,000,000
// rows, against the Firebird layer alone. Prints, from one run:
//   (a) stepping first to last through TsTable / a plain forward fetch of the
//       same rows (target: at most 1.5)
//   (b) the median time of Locate on 1,000 random keys / the median of one
//       indexed single-row select (target: about one statement each)
//   (c) the peak resident memory stepping through all rows against stepping
//       through 1,000 rows (target: the same within a few MiB), for TsTable
//       and for the Firebird layer alone, with the engine's default page
//       cache and with one of 256 pages
// The database is made in a temporary folder (embedded engine, about a
// minute). The memory figures come from child processes (--rss ...).

#include "data/sTable.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 1000000;

std::unique_ptr<fb::Connection> Connect(const QString& path)
{
    auto connection = std::make_unique<fb::Connection>();
    connection->setDatabaseName(path);
    connection->setPassword(qEnvironmentVariable("FORMWERK_FB_PASSWORD", QStringLiteral("paxtrobel")));
    connection->connect();
    return connection;
}

void Run(fb::Connection& connection, const QString& sql)
{
    fb::Transaction transaction(connection, {QStringLiteral("write")});
    transaction.start();
    connection.executeImmediate(transaction, sql);
    transaction.commit();
}

void CreateDatabase(const QString& path)
{
    fb::Connection connection;
    connection.setDatabaseName(path);
    connection.setPassword(qEnvironmentVariable("FORMWERK_FB_PASSWORD", QStringLiteral("paxtrobel")));
    connection.setForcedWrites(false);
    connection.createDatabase();
    Run(connection, QStringLiteral("CREATE TABLE BIG (NR INTEGER NOT NULL, NAME VARCHAR(30), ORT VARCHAR(20), "
                                   "BETRAG DOUBLE PRECISION, DATUM TIMESTAMP)"));
    Run(connection, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                   "INSERT INTO BIG VALUES (:I, \"Kunde \" || :I, \"Ort \" || MOD(:I, 977), "
                                   ":I * 0.25, CAST(\"2003-05-12\" AS TIMESTAMP) + MOD(:I, 3650)); "
                                   "I = I + 1; END END")
                        .arg(kRows));
    Run(connection, QStringLiteral("CREATE UNIQUE ASC INDEX BIG_NR ON BIG (NR)"));
    connection.disconnect();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Steps Count rows (all when Count < 0) through a TsTable; returns the rows seen.
int StepTable(fb::Connection& connection, int count)
{
    TsTable table;
    table.SetDatabase(&connection);
    table.SetTablename(QStringLiteral("BIG"));
    table.Open();
    int seen = 0;
    for (table.First(); !table.Eof() && (count < 0 || seen < count); table.Next())
        ++seen;
    return seen;
}

// The same rows through the Firebird layer: one statement, every column read.
int StepPlain(fb::Connection& connection, int count)
{
    fb::Transaction transaction(
        connection, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    transaction.start();
    fb::Statement statement(connection, transaction, QStringLiteral("Select * from BIG order by NR"));
    statement.execute();
    int seen = 0;
    while ((count < 0 || seen < count) && statement.fetch()) {
        for (int c = 0; c < statement.columnCount(); ++c)
            statement.value(c);
        ++seen;
    }
    statement.close();
    transaction.commit();
    return seen;
}

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

long PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Child: step the rows, print the peak resident memory in KiB.
int RssChild(const QString& kind, int count, const QString& path)
{
    auto connection = Connect(path);
    int seen = kind == QLatin1String("table") ? StepTable(*connection, count) : StepPlain(*connection, count);
    connection.reset();
    std::printf("%d %ld\n", seen, PeakKiB());
    return 0;
}

// Sets the database's page cache (its header) with gfix; the password goes
// through the environment, never on the command line.
bool SetPageBuffers(const QString& path, int pages)
{
    QProcess gfix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    environment.insert(QStringLiteral("ISC_PASSWORD"),
                       qEnvironmentVariable("FORMWERK_FB_PASSWORD", QStringLiteral("paxtrobel")));
    gfix.setProcessEnvironment(environment);
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-buffers"), QString::number(pages), path});
    return gfix.waitForFinished(-1) && gfix.exitStatus() == QProcess::NormalExit && gfix.exitCode() == 0;
}

long RssOf(const QString& kind, int count, const QString& path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--rss"), kind, QString::number(count), path});
    child.waitForFinished(-1);
    QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    return parts.size() == 2 ? parts[1].toLong() : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--rss"))
        return RssChild(args[2], args[3].toInt(), args[4]);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BIG.FDB"));
    std::printf("creating %d rows ...\n", kRows);
    std::fflush(stdout);
    double created = Seconds([&] { CreateDatabase(path); });
    std::printf("  made in %.1f s\n", created);

    auto connection = Connect(path);
    // (a) best of three runs each, to smooth out the other work on the machine
    double table = 1e9, plain = 1e9;
    for (int run = 0; run < 3; ++run) {
        plain = std::min(plain, Seconds([&] { StepPlain(*connection, -1); }));
        table = std::min(table, Seconds([&] { StepTable(*connection, -1); }));
    }
    std::printf("(a) stepping %d rows: TsTable %.2f s, plain fetch %.2f s, ratio %.2f (target <= 1.5)\n", kRows, table,
                plain, table / plain);

    // (b)
    QRandomGenerator random(4711);
    std::vector<int> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back(int(random.bounded(1, kRows + 1)));
    std::vector<double> locates, selects, ownTransaction;
    {
        TsTable located;
        located.SetDatabase(connection.get());
        located.SetTablename(QStringLiteral("BIG"));
        located.Open();
        for (int key : keys)
            locates.push_back(Seconds([&] { located.Locate(QStringLiteral("NR"), key, {}); }));
    }
    {
        fb::Transaction transaction(
            *connection, {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
        transaction.start();
        fb::Statement statement(*connection, transaction, QStringLiteral("Select * from BIG where NR = :NR"));
        for (int key : keys)
            selects.push_back(Seconds([&] {
                statement.param(QStringLiteral("NR")).setInt(key);
                statement.executeSingle();
            }));
        transaction.commit();
        // The same select in a transaction of its own, as every read of the table has.
        for (int key : keys)
            ownTransaction.push_back(Seconds([&] {
                transaction.start();
                statement.param(QStringLiteral("NR")).setInt(key);
                statement.executeSingle();
                transaction.commit();
            }));
    }
    double locate = Median(locates), select = Median(selects), own = Median(ownTransaction);
    std::printf("(b) Locate of 1000 random keys: median %.3f ms; one indexed single-row select %.3f ms "
                "(ratio %.2f), the same with its own transaction %.3f ms (ratio %.2f)\n",
                locate * 1e3, select * 1e3, locate / select, own * 1e3, locate / own);
    connection.reset();

    // (c) with the engine's default page cache, which grows as pages are
    // read whoever reads them, then with the cache held to 256 pages.
    for (bool capped : {false, true}) {
        if (capped && !SetPageBuffers(path, 256)) {
            std::printf("    (gfix not found: no run with a small page cache)\n");
            break;
        }
        long tableSome = RssOf(QStringLiteral("table"), 1000, path);
        long tableAll = RssOf(QStringLiteral("table"), -1, path);
        long plainSome = RssOf(QStringLiteral("plain"), 1000, path);
        long plainAll = RssOf(QStringLiteral("plain"), -1, path);
        std::printf("(c) peak resident memory, %s page cache:\n", capped ? "a 256-page" : "the default");
        std::printf("    TsTable:                  all rows %.1f MiB, 1000 rows %.1f MiB, difference %.1f MiB\n",
                    tableAll / 1024.0, tableSome / 1024.0, (tableAll - tableSome) / 1024.0);
        std::printf("    the Firebird layer alone: all rows %.1f MiB, 1000 rows %.1f MiB, difference %.1f MiB\n",
                    plainAll / 1024.0, plainSome / 1024.0, (plainAll - plainSome) / 1024.0);
    }
    return 0;
}
