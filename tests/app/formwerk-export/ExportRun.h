#pragma once
// Runs the program formwerk-export as users call it and collects what it
// says.

#include <QString>
#include <QStringList>

namespace exporttest {

struct ExportRun {
    int status = -1;  // -1 when the program crashed or did not end in time
    QString out;
    QStringList errLines;
    double seconds = 0;
};

// sigtermAfterMs >= 0 sends SIGTERM that long after the start.
ExportRun runExport(const QStringList& arguments, int sigtermAfterMs = -1);

// A file of tests/fixtures/<folder>.
QString fixture(const char* folder, const char* name);

}  // namespace exporttest
