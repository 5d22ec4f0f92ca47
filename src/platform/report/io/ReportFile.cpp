/*
 * Moves a report between disk and memory, leaving the format to readReport and writeReport, and
 * turns file failures into rpt::Error carrying the path.
 */
#include "platform/report/io/ReportFile.h"

#include "platform/system/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace rpt {

bool loadReportFile(Report& report, const QString& path, const LoadOptions& options, bool raiseOnMissing)
{
    // Cleared before any check, so each failure below leaves no objects of the previous report.
    report.clear();
    QFileInfo info(path);
    if (!info.exists()) {
        if (raiseOnMissing)
            throw Error(QStringLiteral("the file does not exist"), ErrorPlace{path, 0, 0, {}, {}, {}});
        return false;
    }
    if (info.size() > (qint64(1) << 30))
        throw Error(QStringLiteral("the file is larger than 1 GB"), ErrorPlace{path, 0, 0, {}, {}, {}});
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read the file: %1")
                        .arg(info.isDir() ? QStringLiteral("it is a folder") : file.errorString()),
                    ErrorPlace{path, 0, 0, {}, {}, {}});
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so a partial read shows only in the
    // error state.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("cannot read the file: %1").arg(file.errorString()),
                    ErrorPlace{path, 0, 0, {}, {}, {}});
    readReport(report, bytes, path, options);
    return true;
}

void saveReportFile(Report& report, const QString& path, const SaveOptions& options)
{
    try {
        // The content is built completely before writing starts, so a failure in writeReport
        // leaves the existing file untouched.
        sys::writeFileAtomically(path, writeReport(report, options));
    } catch (const sys::FileWriteError& error) {
        throw Error(QStringLiteral("cannot write the file: %1").arg(error.reason()),
                    ErrorPlace{path, 0, 0, {}, {}, {}});
    }
    // Reached only after a successful write, so a failed save keeps the old name.
    report.setFileName(path);
}

}  // namespace rpt
