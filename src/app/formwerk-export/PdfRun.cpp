/*
 * Runs a report from layout to PDF: it checks the output, loads the layout, opens the session,
 * adds the CSV tables and their links to the session's datasets, prepares the pages and exports
 * them. A RunStop watches for signals and the timeout all the while; the run and the export ask it
 * through callbacks and end early by an exception. One catch turns whatever was thrown into a line
 * and a status.
 */
#include "PdfRun.h"

#include "CompanyData.h"
#include "ExportCommand.h"
#include "OutputCheck.h"
#include "ProgressLine.h"
#include "RunStop.h"
#include "TableLinks.h"
#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/CsvTable.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Types.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/export/PdfExport.h"
#include "platform/report/io/ReportFile.h"
#include "platform/report/model/Report.h"
#include "platform/report/pages/PreparedReport.h"
#include "scriptfuncs/frxZAMFunction.h"

#include <QFile>
#include <QScopeGuard>
#include <optional>
#include <stdexcept>

namespace exportcmd {

namespace {

// Thrown by the export's check before each page once a stop was asked for.
struct ExportStopped {};

rpt::Error errorAt(const QString& file, const QString& message)
{
    rpt::ErrorPlace place;
    place.file = file;
    return rpt::Error(message, place);
}

// The files the run reads, which OUT must not be.
std::vector<InputFile> inputsOf(const ExportArguments& arguments)
{
    std::vector<InputFile> inputs{{arguments.input, QStringLiteral("the layout")},
                                  {arguments.dataPath, QStringLiteral("the database of --data")}};
    for (const auto& [name, file] : arguments.tables)
        inputs.push_back({file, QStringLiteral("the table of --table %1").arg(name)});
    return inputs;
}

std::vector<std::unique_ptr<ds::ColumnTable>> offerTables(const ExportArguments& arguments,
                                                          rpt::DatasetRegistry& datasets)
{
    // The registry gets a bare pointer while this vector owns the tables, so the caller must hold
    // the result for as long as the report runs.
    std::vector<std::unique_ptr<ds::ColumnTable>> tables;
    for (const auto& [name, file] : arguments.tables) {
        // Tested before the file is opened; it catches a name given twice and also one the
        // session's datasets already use.
        if (datasets.find(name))
            throw errorAt(file, QStringLiteral("a second table named %1 (--table %1)").arg(name));
        QFile csv(file);
        if (!csv.open(QIODevice::ReadOnly))
            throw errorAt(file, csv.errorString() + QStringLiteral(" (--table %1)").arg(name));
        auto table = std::make_unique<ds::ColumnTable>();
        table->setObjectName(name);
        try {
            ds::readCsvFile(*table, csv);
        } catch (const ds::Error& e) {
            throw errorAt(file, e.message() + QStringLiteral(" (--table %1)").arg(name));
        }
        datasets.add(name, table.get());
        tables.push_back(std::move(table));
    }
    return tables;
}

}  // namespace

// Everything, the watcher of signals included, is made inside the one try:
// whatever fails ends in the one line.
int runReportToPdf(const ExportArguments& arguments, QTextStream& err)
{
    ProgressLine progress;
    std::optional<RunStop> stop;
    // Ends a progress line still open, so the message starts on a line of its own.
    auto fail = [&](const QString& message, int status) {
        progress.finish();
        writeLine(err, message);
        return status;
    };
    try {
        // The timeout counts from here, so loading the layout and connecting to the database use
        // it up too. RunStop's constructor may throw, which is why stop is an optional declared
        // outside the try: the catch must be able to ask whether it exists.
        stop.emplace(arguments.timeoutSeconds);
        // Report scripts may call the suite's formatting functions.
        InitZAMFunctions();
        // Declared before the report, session and tables, so it is destroyed after them and the
        // functions stay registered until those are gone.
        const auto zamFunctions = qScopeGuard([] { DoneZAMFunctions(); });
        // Comes before any input is read, so a bad output path costs no run.
        checkOutput(arguments.output, inputsOf(arguments));
        rpt::Report report;
        rpt::loadReportFile(report, arguments.input);
        const std::unique_ptr<TSession> session = openCompanySession(arguments.dataPath);
        rpt::DatasetRegistry& datasets = session->Datasets();
        const auto tables = offerTables(arguments, datasets);
        // Declared after the tables it is built from, so it is destroyed before them.
        const auto links = linkTables(arguments.links, tables);

        rpt::RunOptions options;
        for (const auto& [name, value] : arguments.variables)
            options.variables.emplace_back(name, value);
        // Asked during preparation on the state the watcher thread sets; the lambda refers to
        // stop, which outlives the run.
        options.cancelled = [&] { return stop->stopRequested(); };
        if (arguments.maxPages)
            options.limits.maxPages = *arguments.maxPages;
        if (arguments.maxItems)
            options.limits.maxItemsPerPage = *arguments.maxItems;
        // The option is in MiB, the limit in bytes: 512 becomes 536870912. parseArguments caps the
        // value, so the product fits 64 bits.
        if (arguments.maxMemoryMiB)
            options.limits.memoryBytes = *arguments.maxMemoryMiB * 1024 * 1024;
        options.progress = [&](const rpt::RunProgress& done) { progress.prepared(done); };
        options.warning = [&](const QString& warning) {
            progress.finish();
            writeLine(err, QStringLiteral("warning: ") + warning);
        };
        rpt::PreparedReport pages(report.engineOptions()->maxMemSize());
        rpt::ReportRunner(report, datasets).prepare(pages, options);

        // Writing checks before every page; the watcher must not end the
        // program while the temporary file of the output is open.
        stop->setHardStopAllowed(false);
        rpt::PdfOptions pdf;
        // Every page is written without a list of them.
        if (!arguments.pages.isAll())
            pdf.pages = arguments.pages.resolve(pages.pageCount());
        // Counts the pages to be written, not those of the report: "2-" on 5 pages gives 4, so
        // progress ends at "page 4 of 4".
        const int toWrite = arguments.pages.isAll() ? pages.pageCount() : int(pdf.pages.size());
        int written = 0;
        // Throwing is how a stop leaves the export. The page is counted after the test, so
        // progress does not name a page that is not begun.
        pdf.checkpoint = [&] {
            if (stop->stopRequested())
                throw ExportStopped();
            progress.writing(++written, toWrite);
        };
        // Tests for a stop as well, but leaves the page count alone.
        pdf.finishing = [&] {
            if (stop->stopRequested())
                throw ExportStopped();
        };
        rpt::exportPdfFile(pages, arguments.output, pdf);
        progress.finish();
        // A stop that arrives after the export has returned no longer changes the result, since
        // only the catch below asks for it.
        return Ok;
    } catch (...) {
        // A stop makes the run fail wherever it is; its line says why.
        if (stop && stop->stopRequested())
            return fail(stop->message(), stop->exitStatus());
        // Reached when no stop was asked for, or when the watcher itself could not be made. The
        // objects of the try block are already destroyed by now.
        return fail(currentFailure(), Failed);
    }
}

}  // namespace exportcmd
