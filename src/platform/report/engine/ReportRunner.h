#pragma once
// Running a report: the engine's entry.
//
//   rpt::DatasetRegistry datasets;                 // the host's datasets by user name
//   datasets.add("Kunden", &customers);
//   rpt::ReportRunner runner(report, datasets);
//   rpt::PreparedReport pages(report.engineOptions()->maxMemSize());
//   runner.prepare(pages, options);                // throws rpt::Error, rpt::RunCancelled
//
// prepare() compiles the report's script once, runs its main block once,
// lays the bands of every report page out over their datasets and appends
// the finished pages to the prepared report as display lists. Reports that
// ask for the total page count (TotalPages, TotalPages#, or
// EngineOptions.DoublePass) are laid out twice: the first pass only counts
// pages (Engine.FinalPass is false meanwhile), the second one produces them.
// Dialog pages are not shown: their controls keep their stored values and
// the run goes on as if OK had been pressed.
//
// Scripts change report objects while they run (Memo1.Visible := False);
// prepare() restores nothing, so a host that runs a report again should load
// it again. The report and the datasets must outlive the runner.
//
// Errors: rpt::Error for a script that does not compile or fails while it
// runs (naming the object or event, the line and the column), a sub-report
// that names no page and the like; rpt::RunCancelled when options.cancelled
// said so. Pages appended before the error stay in the prepared report.
// UI thread only.

#include "platform/report/Error.h"
#include "platform/report/engine/RunOptions.h"

#include <QStringList>
#include <memory>

namespace rpt {

class DatasetRegistry;
class PreparedReport;
class Report;

// The run was stopped by RunOptions::cancelled. Script code cannot catch it.
class RunCancelled : public FatalError {
public:
    RunCancelled() : FatalError(QStringLiteral("the run was cancelled")) {}
};

class ReportRunner {
public:
    ReportRunner(Report& report, DatasetRegistry& datasets);
    ~ReportRunner();
    ReportRunner(const ReportRunner&) = delete;
    ReportRunner& operator=(const ReportRunner&) = delete;

    // Prepares the report into out (which is cleared first).
    void prepare(PreparedReport& out, const RunOptions& options = {});

    // Warnings of the last run (when RunOptions::warning was empty).
    const QStringList& warnings() const { return m_warnings; }

private:
    Report& m_report;
    DatasetRegistry& m_datasets;
    QStringList m_warnings;
};

}  // namespace rpt
