// Fetching 1,000,000 rows of a four-column table (INTEGER key, VARCHAR(40),
// NUMERIC(15,2), DATE; dialect 1, WIN1252) in key order through the embedded
// engine: a plain C loop over ibase.h against the fb layer. Both read every
// column of every row; the fb loop also turns the text into QString, as its
// callers get it. Runs alternate (plain, fb, plain, fb, ...) so that load on
// the machine hits both alike; the medians give the ratio, whose goal is
// at most 1.2.
//
//   bench_fetch [--rows N] [--runs N] [database file]
//
// The database is made on first use (default: $FORMWERK_BENCH_DIR/fetch.fdb,
// else ./fetch.fdb) and kept for later runs.
#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ibase.h>
#include <vector>

namespace {

// Both loops send this one text and then address the columns by position 0 to 3, so a change in
// the select list has to be followed in plainLoop's buffers and in both branches of fbLoop.
const char* kQuery = "select NR, NAME, BETRAG, DATUM from BENCH order by NR";
constexpr double kGoal = 1.2;

// Sums over every column, so that each loop has to touch all the data and main can tell whether
// both read the same.
struct Totals {
    long long rows = 0;
    long long numbers = 0;
    long long textLength = 0;
    double amounts = 0;
    double dates = 0;
    bool operator==(const Totals& o) const
    {
        // The tolerance grows with the sum: 1,000,000 rows give amounts of 499,995,000, so a
        // difference of about 0.5 passes; sums below 1 are held to 1e-9.
        auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); };
        return rows == o.rows && numbers == o.numbers && textLength == o.textLength && near(amounts, o.amounts) &&
               near(dates, o.dates);
    }
};

// The same three settings as the tpb in plainLoop; if one side changes alone, the loops no longer
// run under equal terms.
QStringList readOnlyParams()
{
    return {QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")};
}

// The caller owns the returned object, which is set up but not yet attached: it still has to call
// connect() or createDatabase().
fb::Connection* openConnection(const QString& path)
{
    auto* connection = new fb::Connection;
    connection->setDatabaseName(path);
    connection->setPassword(qEnvironmentVariable("FORMWERK_FB_PASSWORD", QStringLiteral("paxtrobel")));
    return connection;
}

// Needs an attached connection; main compares the result with the wanted row count to decide
// whether a kept database can be reused.
long long countRows(fb::Connection& connection)
{
    fb::Transaction t(connection, readOnlyParams());
    t.start();
    fb::Statement q(connection, t, QStringLiteral("select count(*) from BENCH"));
    q.executeSingle();
    return q.asInt64(0);
}

// Made on the server side in one EXECUTE BLOCK: about a tenth of the names
// hold a character outside Latin-1 ("€", "„") and most hold umlauts.
void createDatabase(const QString& path, int rows)
{
    // The old file, if there is one, goes first, so nothing may still be attached to it when this
    // runs.
    QFile::remove(path);
    std::unique_ptr<fb::Connection> connection(openConnection(path));
    connection->setForcedWrites(false);
    connection->createDatabase();
    fb::Transaction t(*connection, {QStringLiteral("write")});
    t.start();
    connection->executeImmediate(t, QStringLiteral("create table BENCH (NR integer not null, NAME varchar(40), "
                                                   "BETRAG numeric(15,2), DATUM date)"));
    // Firebird lets other statements use a new table only after the commit, so this must come
    // before fill is prepared. The rows are committed below in the same way before the index is
    // built over them.
    t.commit();
    t.start();
    fb::Statement fill(*connection, t);
    fill.setParamCheck(false);
    // Only %1, the row count, is filled in from outside. Row 123456, for example, gets the name
    // 'Müller & Söhne Größe 123456' (last digit neither 0 nor 5), the amount 23456 / 100.0 =
    // 234.56 and the date 6456 days after 2000-01-01.
    fill.prepare(QStringLiteral(
        "execute block as declare variable I integer = 1; begin "
        "while (I <= %1) do begin "
        "insert into BENCH values (:I, "
        "  case mod(:I, 10) when 0 then 'Preis in € für Nr. ' || :I when 5 then '„Zitat“ Nr. ' || :I "
        "  else 'Müller & Söhne Größe ' || :I end, "
        "  mod(:I, 100000) / 100.0, cast('2000-01-01' as date) + mod(:I, 9000)); "
        "I = I + 1; end end").arg(rows));
    fill.execute();
    t.commit();
    t.start();
    connection->executeImmediate(t, QStringLiteral("create unique asc index BENCH_NR on BENCH (NR)"));
    t.commit();
}

// ---- the plain C loop

void check(const ISC_STATUS* status, const char* what)
{
    // A status vector opening with 1 and a nonzero code reports an error; 1 followed by 0 means
    // success, perhaps with warnings. The process ends here, so callers go on without handling
    // failure.
    if (status[0] == 1 && status[1]) {
        std::fprintf(stderr, "%s failed\n", what);
        isc_print_status(status);
        std::exit(1);
    }
}

Totals plainLoop(const QByteArray& path)
{
    ISC_STATUS_ARRAY status;
    // The API wants handles to be zero before it fills them in.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    // After the version byte each entry is a tag, a length and the value, so the lengths 6, 7 and
    // 1 must match what follows them. With WIN1252 a character is one byte, which makes the byte
    // lengths summed below comparable with QString::size() in fbLoop.
    char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                  isc_dpb_lc_ctype, 7, 'W', 'I', 'N', '1', '2', '5', '2', isc_dpb_sql_dialect, 1, 1};
    isc_attach_database(status, 0, path.constData(), &db, sizeof dpb, dpb);
    check(status, "attach");
    char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
    isc_start_transaction(status, &tr, 1, &db, sizeof tpb, tpb);
    check(status, "start");
    isc_dsql_allocate_statement(status, &db, &stmt);
    check(status, "allocate");
    // XSQLDA ends in an array declared with one element; the macro gives the size for four, and
    // sqln tells the engine that there is room for four.
    std::vector<char> daBlock(XSQLDA_LENGTH(4));
    auto* out = reinterpret_cast<XSQLDA*>(daBlock.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 4;
    // Length 0 means the text ends at its null byte. Under dialect 1, NUMERIC(15,2) arrives as a
    // double and DATE as a timestamp with a time part, which is what the buffers below are typed
    // for.
    isc_dsql_prepare(status, &tr, &stmt, 0, kQuery, 1, out);
    check(status, "prepare");
    ISC_LONG nr = 0;
    // A VARCHAR arrives as a 2-byte length followed by its text: 2 + 40 bytes fit into 44.
    char name[44];
    double amount = 0;
    // Holds a day number and a time in ten-thousandths of a second, 864,000,000 to a day. For
    // 2000-01-01 the day number is 51544, and 51544 - 15018 gives 36526, the TDateTime value.
    ISC_TIMESTAMP date{};
    short nulls[4] = {0, 0, 0, 0};
    void* buffers[4] = {&nr, name, &amount, &date};
    for (int i = 0; i < 4; ++i) {
        out->sqlvar[i].sqldata = static_cast<char*>(buffers[i]);
        out->sqlvar[i].sqlind = &nulls[i];
        // The lowest bit of sqltype marks a column as nullable, so that the engine reports nulls
        // through sqlind. The buffers and indicators are locals and must outlive the last fetch.
        out->sqlvar[i].sqltype |= 1;
    }
    isc_dsql_execute(status, &tr, &stmt, SQLDA_VERSION1, nullptr);
    check(status, "execute");
    Totals totals;
    // 0 means a row was delivered and 100 the end. An error code ends the loop too and then shows
    // as a row count that main rejects.
    while (isc_dsql_fetch(status, &stmt, SQLDA_VERSION1, out) == 0) {
        ++totals.rows;
        totals.numbers += nulls[0] ? 0 : nr;
        short length;
        // Copied rather than read through a short pointer, because a char array need not be
        // aligned for one.
        std::memcpy(&length, name, 2);
        totals.textLength += nulls[1] ? 0 : length;
        totals.amounts += nulls[2] ? 0 : amount;
        // As TDateTime: days since 30.12.1899 (Firebird counts from 17.11.1858).
        totals.dates += nulls[3] ? 0 : date.timestamp_date - 15018.0 + date.timestamp_time / 864000000.0;
    }
    // The order matters: a database cannot be detached while a transaction on it is still open.
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    isc_commit_transaction(status, &tr);
    isc_detach_database(status, &db);
    return totals;
}

// ---- the same through fb

Totals fbLoop(const QString& path, bool variants)
{
    std::unique_ptr<fb::Connection> connection(openConnection(path));
    connection->connect();
    fb::Transaction t(*connection, readOnlyParams());
    t.start();
    fb::Statement q(*connection, t, QString::fromLatin1(kQuery));
    q.execute();
    Totals totals;
    while (q.fetch()) {
        ++totals.rows;
        // Both branches read the same columns, once through value() as QVariant and once through
        // the typed readers.
        if (variants) {
            totals.numbers += q.value(0).toInt();
            totals.textLength += q.value(1).toString().size();
            totals.amounts += q.value(2).toDouble();
            totals.dates += q.value(3).toDouble();
        } else {
            totals.numbers += q.asInt(0);
            totals.textLength += q.asString(1).size();
            totals.amounts += q.asDouble(2);
            totals.dates += q.asDateTime(3);
        }
    }
    return totals;
}

// Takes a copy, so the caller's list keeps its order. It needs at least one value; with an even
// count the upper of the two middle ones is taken, as 3 from {1, 2, 3, 4}.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rows = 1000000;
    int runs = 3;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        // Each option also consumes the argument after it. Runs are kept at 1 or more because
        // median cannot work on an empty list.
        if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            rows = args[++i].toInt();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else
            path = args[i];
    }
    if (path.isEmpty())
        path = QDir(qEnvironmentVariable("FORMWERK_BENCH_DIR", QStringLiteral("."))).filePath(QStringLiteral("fetch.fdb"));
    path = QFileInfo(path).absoluteFilePath();
    QDir().mkpath(QFileInfo(path).path());

    // Only errors of the fb layer are caught below; a failure in plainLoop ends the process inside
    // check.
    try {
        bool fresh = !QFile::exists(path);
        if (!fresh) {
            // Lives only in this block, so the connection object is gone before createDatabase
            // removes the file.
            std::unique_ptr<fb::Connection> connection(openConnection(path));
            connection->connect();
            fresh = countRows(*connection) != rows;
        }
        if (fresh) {
            std::printf("creating %s with %d rows ...\n", qPrintable(path), rows);
            // The message would otherwise stay in the buffer during the long build when the output
            // is not a terminal.
            std::fflush(stdout);
            createDatabase(path, rows);
        }
        QByteArray nativePath = QFile::encodeName(path);
        plainLoop(nativePath);  // warm the page cache and the engine
        std::vector<double> plain, typed, variant;
        Totals reference, viaFb;
        for (int run = 0; run < runs; ++run) {
            // Each timing covers the whole call, with attaching, preparing and detaching, not just
            // the fetches.
            QElapsedTimer timer;
            timer.start();
            reference = plainLoop(nativePath);
            plain.push_back(timer.nsecsElapsed() / 1e9);
            timer.restart();
            viaFb = fbLoop(path, false);
            typed.push_back(timer.nsecsElapsed() / 1e9);
            timer.restart();
            fbLoop(path, true);
            variant.push_back(timer.nsecsElapsed() / 1e9);
        }
        // Compares the totals of the last run, as each run overwrites them; the QVariant loop's
        // totals are not kept.
        if (reference.rows != rows || !(reference == viaFb)) {
            std::fprintf(stderr, "the loops read different data (%lld / %lld rows)\n", reference.rows, viaFb.rows);
            return 1;
        }
        // Only the typed readers are held to the goal; the QVariant ratio is printed for
        // information and does not affect the exit code.
        double ratio = median(typed) / median(plain);
        std::printf("fetch %d rows in key order, embedded, median of %d runs:\n", rows, runs);
        std::printf("  plain ibase.h loop       %7.3f s\n", median(plain));
        std::printf("  fb, typed readers        %7.3f s\n", median(typed));
        std::printf("  fb, QVariant values      %7.3f s  (ratio %.2f)\n", median(variant), median(variant) / median(plain));
        std::printf("ratio fb / plain: %.2f (goal <= %.1f): %s\n", ratio, kGoal, ratio <= kGoal ? "ok" : "MISSED");
        return ratio <= kGoal ? 0 : 1;
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "bench_fetch: %s\n", qPrintable(e.message()));
        return 1;
    }
}
