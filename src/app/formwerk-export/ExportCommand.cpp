#include "ExportCommand.h"

#include "CompanyData.h"
#include "ExportArguments.h"
#include "PdfRun.h"
#include "platform/report/expr/PreparedExpressions.h"
#include "platform/report/io/ReportFile.h"

#include <stdexcept>

namespace exportcmd {

namespace {

int writeLayoutAgain(const ExportArguments& arguments, QTextStream& err)
{
    try {
        // The session is opened for its check of the data path only.
        const std::unique_ptr<TSession> session = openCompanySession(arguments.dataPath);
        rpt::Report report;
        rpt::loadReportFile(report, arguments.input);
        rpt::expr::PreparedExpressions expressions;
        expressions.prepare(report);
        for (const QString& warning : report.warnings())
            err << "formwerk-export: warning: " << warning << Qt::endl;
        for (const rpt::expr::Diagnostic& diagnostic : expressions.diagnostics())
            err << "formwerk-export: warning: " << diagnostic.text() << Qt::endl;
        rpt::SaveOptions options;
        options.flatten = arguments.flatten;
        rpt::saveReportFile(report, arguments.output, options);
    } catch (const rpt::Error& e) {
        err << "formwerk-export: " << e.text() << Qt::endl;
        return Failed;
    }
    return Ok;
}

}  // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        out << kUsage << Qt::endl;
        return Ok;
    }
    ExportArguments parsed;
    try {
        parsed = parseArguments(arguments);
    } catch (const std::invalid_argument& e) {
        err << "formwerk-export: " << e.what() << Qt::endl << kUsage << Qt::endl;
        return Usage;
    }
    return parsed.toPdf ? runReportToPdf(parsed, err) : writeLayoutAgain(parsed, err);
}

}  // namespace exportcmd
