#pragma once
// Runs the program formwerk-export as users call it and collects what it
// says.

#include <QString>
#include <QStringList>
#include <functional>

namespace exporttest {

struct ExportRun {
    int status = -1;  // -1 when the program crashed or did not end in time
    QString out;
    QStringList errLines;
    double seconds = 0;
};

// sigtermAfterMs >= 0 sends SIGTERM that long after the start. inChild, when
// given, runs in the new process before the program starts (to set a
// resource limit); it may only make async-signal-safe calls.
ExportRun runExport(const QStringList& arguments, int sigtermAfterMs = -1, const std::function<void()>& inChild = {});

// A file of tests/fixtures/<folder>.
QString fixture(const char* folder, const char* name);

}  // namespace exporttest
