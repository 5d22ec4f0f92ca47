#pragma once
// The command line of formwerk-export, read into one value:
//
//   formwerk-export [--flatten] [--data PATH] IN.fr3 OUT.fr3
//   formwerk-export REPORT.fr3 OUT.pdf [--data PATH] [--table NAME=FILE.csv]...
//                   [--link DETAIL.FIELDS=MASTER.FIELDS]...
//                   [--var NAME=VALUE]... [--pages RANGE] [--timeout SECONDS]
//                   [--max-pages N] [--max-items N] [--max-memory MIB]
//
// OUT ending in ".pdf" (any case) runs the report; any other OUT writes the
// layout again (--data works in both). Options may stand anywhere; "--name value" and
// "--name=value" both work. Options of the other mode are refused.

#include "PageRange.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace exportcmd {

struct ExportArguments {
    QString input;
    QString output;
    bool toPdf = false;
    bool flatten = false;
    QString dataPath;                                    // --data
    std::vector<std::pair<QString, QString>> tables;     // --table NAME=FILE
    std::vector<std::pair<QString, QString>> links;      // --link DETAIL.F=MASTER.F
    std::vector<std::pair<QString, QString>> variables;  // --var NAME=VALUE
    PageRange pages;                                     // --pages
    std::optional<double> timeoutSeconds;                // --timeout
    // --max-pages, --max-items, --max-memory (MiB): the run's limits; unset: the engine's defaults.
    std::optional<int> maxPages;
    std::optional<int> maxItems;
    std::optional<qint64> maxMemoryMiB;
};

extern const char* const kUsage;

// Throws std::invalid_argument with a one-line reason for arguments that do
// not make a command ("--timeout: 'x' is not a number of seconds").
ExportArguments parseArguments(const QStringList& arguments);

}  // namespace exportcmd
