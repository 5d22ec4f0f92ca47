/*
 * Readies the output and hands the whole job to one engine::Run, which collects its warnings in
 * the runner. The previous run's warnings and pages go first, so a reused runner or PreparedReport
 * starts empty.
 */
#include "platform/report/engine/ReportRunner.h"

#include "platform/report/engine/Run.h"
#include "platform/report/model/Report.h"
#include "platform/script/Errors.h"

namespace rpt {

ReportRunner::ReportRunner(Report& report, DatasetRegistry& datasets) : m_report(report), m_datasets(datasets) {}

ReportRunner::~ReportRunner() = default;

void ReportRunner::prepare(PreparedReport& out, const RunOptions& options)
{
    m_warnings.clear();
    out.clear();
    // The operator's limit wins over the layout's (a MaxMemSize of 9e18 keeps every page).
    if (const qint64 budget = options.limits.memoryBytes; budget > 0)
        out.setMemoryLimit(std::min(out.memoryLimit(), budget / 4));
    out.title = m_report.reportOptions()->name();
    out.author = m_report.author();
    engine::Run run(m_report, m_datasets, options, out, m_warnings);
    try {
        run.execute();
    } catch (const ps::Interrupted&) {
        // Only ps::Interrupted is translated; other exceptions reach the caller as they are.
        throw RunCancelled();
    }
}

}  // namespace rpt
