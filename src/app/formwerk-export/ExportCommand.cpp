/*
 * Chooses between the two forms of the command and turns every outcome into an exit status. The
 * arguments are parsed first; an output ending in .pdf goes to runReportToPdf, any other to
 * writeLayoutAgain, which loads, checks and saves the layout. Failures travel as exceptions up to
 * one catch per form, where currentFailure makes the text and writeLine prints it.
 */
#include "ExportCommand.h"

#include "CompanyData.h"
#include "ExportArguments.h"
#include "OutputCheck.h"
#include "PdfRun.h"
#include "platform/report/Error.h"
#include "platform/report/expr/PreparedExpressions.h"
#include "platform/report/io/ReportFile.h"
#include "platform/system/Questions.h"

#include <new>
#include <stdexcept>

namespace exportcmd {

void writeLine(QTextStream& err, const QString& text)
{
    // Qt::endl also flushes, so the line is not lost when the process later ends without flushing
    // its streams.
    err << "formwerk-export: " << sys::printableText(text, sys::Lines::Join) << Qt::endl;
}

QString currentFailure()
{
    try {
        // Rethrows the exception being handled to sort it by type; called outside a catch block
        // this would end the program. std::bad_alloc must stand before std::exception, its base
        // class, or its own text would never be chosen.
        throw;
    } catch (const rpt::Error& e) {
        return e.text();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("stopped by an error of unknown kind");
    }
}

namespace {

int writeLayoutAgain(const ExportArguments& arguments, QTextStream& err)
{
    try {
        // An empty --data path does no harm here: it has no file id and so matches nothing.
        checkOutput(arguments.output, {{arguments.input, QStringLiteral("the layout")},
                                       {arguments.dataPath, QStringLiteral("the database of --data")}});
        // The session is opened for its check of the data path only.
        const std::unique_ptr<TSession> session = openCompanySession(arguments.dataPath);
        rpt::Report report;
        rpt::loadReportFile(report, arguments.input);
        rpt::expr::PreparedExpressions expressions;
        expressions.prepare(report);
        for (const QString& warning : report.warnings())
            writeLine(err, QStringLiteral("warning: ") + warning);
        for (const rpt::expr::Diagnostic& diagnostic : expressions.diagnostics())
            writeLine(err, QStringLiteral("warning: ") + diagnostic.text());
        // Writing over a parent would break the layouts built on it.
        std::vector<InputFile> parents;
        for (const QString& parent : parentLayouts(arguments.input))
            parents.push_back({parent, QStringLiteral("the parent layout")});
        // A second check, because the parents are known only from reading the layouts; it must
        // come before the save.
        checkOutput(arguments.output, parents);
        rpt::SaveOptions options;
        options.flatten = arguments.flatten;
        rpt::saveReportFile(report, arguments.output, options);
    } catch (...) {
        writeLine(err, currentFailure());
        return Failed;
    }
    return Ok;
}

}  // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Looked for before parsing, so help is given even when the other arguments are wrong.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        out << kUsage << Qt::endl;
        return Ok;
    }
    ExportArguments parsed;
    try {
        parsed = parseArguments(arguments);
    } catch (const std::invalid_argument& e) {
        writeLine(err, QString::fromUtf8(e.what()));
        err << kUsage << Qt::endl;
        return Usage;
    } catch (...) {
        // Anything but a refused argument, such as lack of memory, is no usage error and gives
        // status 1.
        writeLine(err, currentFailure());
        return Failed;
    }
    return parsed.toPdf ? runReportToPdf(parsed, err) : writeLayoutAgain(parsed, err);
}

}  // namespace exportcmd
