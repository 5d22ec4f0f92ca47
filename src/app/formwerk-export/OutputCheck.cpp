/*
 * Refuses an output path that cannot be written or that would overwrite something the run reads.
 * checkOutput looks at the folder first and then compares device and inode of the output with
 * those of each input; parentLayouts follows the chain of inherited layouts to supply more inputs
 * for that check. Neither changes a file.
 */
#include "OutputCheck.h"

#include "platform/report/Error.h"
#include "platform/report/io/Inheritance.h"
#include "platform/report/io/ReportFile.h"
#include "platform/report/model/Report.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace exportcmd {

namespace {

rpt::Error errorAt(const QString& file, const QString& message)
{
    rpt::ErrorPlace place;
    place.file = file;
    return rpt::Error(message, place);
}

struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

// stat follows symbolic links, so a link and its target have one id.
std::optional<FileId> fileId(const QString& path)
{
    struct stat status {};
    // An empty path and any failure of stat give no id, so the caller cannot tell a missing file
    // from one it may not look at.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

}  // namespace

void checkOutput(const QString& output, const std::vector<InputFile>& inputs)
{
    const QFileInfo info(output);
    if (info.isDir())
        throw errorAt(output, QStringLiteral("is a folder"));
    // absolutePath is the containing folder, so a bare "out.pdf" is checked against the current
    // directory.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        throw errorAt(output, QStringLiteral("the folder %1 does not exist").arg(folder.filePath()));
    if (!folder.isWritable())
        throw errorAt(output, QStringLiteral("the folder %1 is not writable").arg(folder.filePath()));
    // An output that does not exist yet cannot be one of the inputs. The early return is also
    // needed for the comparison below: two empty ids compare equal, so a missing input would
    // otherwise match a missing output.
    const std::optional<FileId> target = fileId(output);
    if (!target)
        return;
    for (const InputFile& input : inputs)
        if (fileId(input.path) == target)
            throw errorAt(output, QStringLiteral("is the same file as %1 %2 (the output must be another file)")
                                      .arg(input.role, input.path));
}

QStringList parentLayouts(const QString& layout)
{
    QStringList parents;
    std::vector<FileId> seen;
    // The layout itself counts as seen, so a circle ends: if A inherits B and B inherits A, the
    // result is just B.
    if (const auto id = fileId(layout))
        seen.push_back(*id);
    QString file = layout;
    rpt::LoadOptions unmerged;
    unmerged.resolveInherited = false;
    for (;;) {
        rpt::Report report;
        try {
            if (!rpt::loadReportFile(report, file, unmerged, false) || !report.isInherited())
                break;
        } catch (const rpt::Error&) {
            break;  // loading the layout itself names the fault
        }
        // The parent is looked up from the file that names it, not from the first layout, so each
        // step continues where the last one ended.
        file = rpt::findParentFile(file, report.parentReport());
        const std::optional<FileId> id = fileId(file);
        if (!id || std::find(seen.begin(), seen.end(), *id) != seen.end())
            break;
        seen.push_back(*id);
        parents << file;
    }
    return parents;
}

}  // namespace exportcmd
