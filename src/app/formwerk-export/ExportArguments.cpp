/*
 * Turns the argument list into one ExportArguments value in a single pass from left to right, then
 * checks what can be judged only once all of it is read: the number of files and whether the
 * options fit the kind of output. The helpers convert one value each and throw
 * std::invalid_argument through refuse when the text does not fit. No file is opened or looked up
 * here.
 */
#include "ExportArguments.h"

#include <stdexcept>

namespace exportcmd {

const char* const kUsage = "usage: formwerk-export [--flatten] [--data PATH] IN.fr3 OUT.fr3\n"
                           "       formwerk-export REPORT.fr3 OUT.pdf [--data PATH] [--table NAME=FILE.csv]...\n"
                           "                       [--link DETAIL.FIELDS=MASTER.FIELDS]...\n"
                           "                       [--var NAME=VALUE]... [--pages RANGE] [--timeout SECONDS]\n"
                           "                       [--max-pages N] [--max-items N] [--max-memory MIB]";

namespace {

[[noreturn]] void refuse(const QString& reason)
{
    throw std::invalid_argument(reason.toStdString());
}

std::pair<QString, QString> nameAndValue(const QString& option, const QString& text)
{
    // Splits at the first equals sign, so the value may hold more of them: "Filter=A=B" gives
    // "Filter" and "A=B". An empty name ("=B") is refused, an empty value ("Filter=") is allowed.
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        refuse(QStringLiteral("%1: '%2' is not NAME=VALUE").arg(option, text));
    return {text.left(equals), text.mid(equals + 1)};
}

double seconds(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value > 0) || value > 1e9)
        refuse(QStringLiteral("--timeout: '%1' is not a number of seconds").arg(text));
    return value;
}

// A positive whole number of at most max.
qint64 count(const QString& option, const QString& text, qint64 max)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The limits passed in protect later arithmetic: 100'000'000 fits the cast to int, and 2^30
    // MiB is 2^50 once turned into bytes.
    if (!ok || value <= 0 || value > max)
        refuse(QStringLiteral("%1: '%2' is not a number from 1 to %3").arg(option, text).arg(max));
    return value;
}

bool isOption(const QString& name)
{
    // Keep in step with the chain in parseArguments: its last branch takes whatever is left as
    // --timeout, so a name added here without a branch there would be read as seconds.
    static const QStringList options = {
        QStringLiteral("--data"),      QStringLiteral("--table"),     QStringLiteral("--link"),
        QStringLiteral("--var"),       QStringLiteral("--pages"),     QStringLiteral("--timeout"),
        QStringLiteral("--max-pages"), QStringLiteral("--max-items"), QStringLiteral("--max-memory")};
    return options.contains(name);
}

}  // namespace

ExportArguments parseArguments(const QStringList& arguments)
{
    ExportArguments parsed;
    QStringList files;
    // OUT may follow the options, so they are collected here and judged after the loop.
    QStringList pdfOptions;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--flatten")) {
            parsed.flatten = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2) {
            // A lone "-" and an empty argument count as file names; "--" and "-x" are refused.
            if (argument.startsWith(u'-') && argument.size() > 1)
                refuse(QStringLiteral("unknown option %1").arg(argument));
            files << argument;
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (!isOption(name))
            refuse(QStringLiteral("unknown option %1").arg(argument));
        if (equals < 0 && i + 1 >= arguments.size())
            refuse(QStringLiteral("%1 needs a value").arg(name));
        // Without an equals sign the next argument is taken as it stands, even if it begins with
        // dashes, and ++i keeps the loop from reading it again. "--table=A=b.csv" gives the name
        // "--table" and the value "A=b.csv".
        const QString value = equals < 0 ? arguments[++i] : argument.mid(equals + 1);
        if (name != QLatin1String("--data"))
            pdfOptions << name;
        if (name == QLatin1String("--data"))
            parsed.dataPath = value;
        else if (name == QLatin1String("--table"))
            parsed.tables.push_back(nameAndValue(name, value));
        else if (name == QLatin1String("--link"))
            parsed.links.push_back(nameAndValue(name, value));
        else if (name == QLatin1String("--var"))
            parsed.variables.push_back(nameAndValue(name, value));
        else if (name == QLatin1String("--pages"))
            parsed.pages = PageRange::parse(value);
        else if (name == QLatin1String("--max-pages"))
            parsed.maxPages = int(count(name, value, 100'000'000));
        else if (name == QLatin1String("--max-items"))
            parsed.maxItems = int(count(name, value, 100'000'000));
        else if (name == QLatin1String("--max-memory"))
            parsed.maxMemoryMiB = count(name, value, qint64(1) << 30);
        else
            parsed.timeoutSeconds = seconds(value);
    }
    if (files.size() != 2)
        refuse(QStringLiteral("a report and an output file are needed"));
    parsed.input = files[0];
    parsed.output = files[1];
    parsed.toPdf = parsed.output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (parsed.toPdf && parsed.flatten)
        refuse(QStringLiteral("--flatten writes layouts, not PDF files"));
    if (!parsed.toPdf && !pdfOptions.isEmpty())
        refuse(QStringLiteral("%1 needs an output file ending in .pdf").arg(pdfOptions.front()));
    return parsed;
}

}  // namespace exportcmd
