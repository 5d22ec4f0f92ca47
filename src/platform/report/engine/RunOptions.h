#pragma once
// What a host hands the engine for one run of a report: the values of report
// variables, a way to stop the run, and a listener for its progress.

#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace rpt {

struct RunProgress {
    int pagesPrepared = 0;  // pages finished so far (in the first of two passes: counted pages)
    qint64 rows = 0;        // data rows laid out so far, over all bands
    bool finalPass = true;  // false while the first of two passes runs
};

// What one run may use at most, so that no layout, however broken or
// hostile, exhausts the machine. Going past a limit ends the run with
// rpt::LimitReached, whose one line names what grew; the memo text limit
// cuts the text instead, with a warning.
struct RunLimits {
    // Pages one pass may make (a page loop in OnManualBuild, a band split
    // without end).
    int maxPages = 100000;
    // Display items (lines of text, lines, rectangles, pictures) on one page
    // (rows of no height piling up on one page).
    int maxItemsPerPage = 100000;
    // Bytes the program's heap may grow by during the run: script values,
    // decoded pictures, pages kept in memory, text layout; 0 or less: no
    // limit. Prepared pages kept in memory spill to a temporary file beyond
    // a quarter of it, whatever the layout's EngineOptions.MaxMemSize says.
    qint64 memoryBytes = qint64(1) << 30;
    // Characters of one memo's text as printed.
    int maxMemoText = 1000000;
};

struct RunOptions {
    // Report variables set by the host (formwerk-export --var NAME=VALUE),
    // by name without regard to case. They override the layout's own
    // variables of that name and are seen by expressions and scripts as
    // plain values (a text stays a text).
    std::vector<std::pair<QString, QVariant>> variables;

    // Asked often (every few rows, and inside script loops); returning true
    // stops the run at once with rpt::RunCancelled. Empty: never stops.
    std::function<bool()> cancelled;

    // Called after every finished page and every few hundred rows. A host
    // that shows pages while they are prepared may process its events here;
    // the pages already appended to the PreparedReport stay valid.
    std::function<void(const RunProgress&)> progress;

    // Warnings of the run (a band whose dataset is not offered, an
    // expression that does not parse, an event naming no procedure of the
    // script); the run goes on. Empty: collected in ReportRunner::warnings().
    std::function<void(const QString&)> warning;

    RunLimits limits;
};

}  // namespace rpt
