#include "ExportCommand.h"

#include "app/session/Session.h"
#include "platform/report/expr/PreparedExpressions.h"
#include "platform/report/io/ReportFile.h"
#include "platform/system/Questions.h"

namespace exportcmd {

namespace {

const char* const kUsage = "usage: formwerk-export [--flatten] [--data PATH] IN.fr3 OUT.fr3";

struct Arguments {
    QString input;
    QString output;
    bool flatten = false;
    QString dataPath;
};

// False when the arguments are not two files and known options.
bool parse(const QStringList& arguments, Arguments& parsed)
{
    QStringList files;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--flatten")) {
            parsed.flatten = true;
        } else if (argument == QLatin1String("--data")) {
            if (++i == arguments.size())
                return false;
            parsed.dataPath = arguments[i];
        } else if (argument.startsWith(QLatin1String("--data="))) {
            parsed.dataPath = argument.mid(7);
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            return false;
        } else {
            files << argument;
        }
    }
    if (files.size() != 2)
        return false;
    parsed.input = files[0];
    parsed.output = files[1];
    return true;
}

}  // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    Arguments parsed;
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        out << kUsage << Qt::endl;
        return Ok;
    }
    if (!parse(arguments, parsed)) {
        err << kUsage << Qt::endl;
        return Usage;
    }
    // The session reads the data path's database for the report's datasets.
    std::unique_ptr<TSession> session;
    if (!parsed.dataPath.isEmpty()) {
        // Its messages and questions are answered quietly: the reason of a
        // failure is the one line below.
        sys::ScriptedQuestions quiet;
        QString failure;
        session = OpenSession(parsed.dataPath, failure);
        if (!session) {
            err << "formwerk-export: " << failure << Qt::endl;
            return Failed;
        }
    }
    try {
        rpt::Report report;
        rpt::loadReportFile(report, parsed.input);
        rpt::expr::PreparedExpressions expressions;
        expressions.prepare(report);
        for (const QString& warning : report.warnings())
            err << "formwerk-export: warning: " << warning << Qt::endl;
        for (const rpt::expr::Diagnostic& diagnostic : expressions.diagnostics())
            err << "formwerk-export: warning: " << diagnostic.text() << Qt::endl;
        rpt::SaveOptions options;
        options.flatten = parsed.flatten;
        rpt::saveReportFile(report, parsed.output, options);
    } catch (const rpt::Error& e) {
        err << "formwerk-export: " << e.text() << Qt::endl;
        return Failed;
    }
    return Ok;
}

}  // namespace exportcmd
