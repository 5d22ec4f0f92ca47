/*
 * Makes a path absolute and, where it lies on a CIFS/SMB mount, swaps the mount point for the
 * share's UNC name. expandUncFileName settles UNC and drive paths first, then compares the cleaned
 * path as text with the mount table line by line and remembers the best match. The helpers decode
 * table fields and compare folders; no state survives a call.
 */
#include "platform/system/UncPath.h"

#include <QDir>
#include <QFile>

namespace sys {

namespace {

// The mount table escapes blanks, tabs, newlines and backslashes as \ooo.
QString decodeMountField(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The bound still admits an escape that ends the field: in a\040 the backslash is at 1 and
        // 1 + 3 < 5.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = true;
            for (char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out += char(digits.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

bool isNetworkType(const QByteArray& type)
{
    return type == "cifs" || type == "smb3" || type == "smbfs";
}

// True when path is folder itself or lies below it.
bool liesBelow(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return true;
    // The slash test keeps /mnt/ab from counting as below /mnt/a. at() stays in range, since a
    // path equal to the folder was accepted before it.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

QString toBackslashes(QString text)
{
    return text.replace(u'/', u'\\');
}

bool isDrivePath(const QString& path)
{
    return path.size() >= 2 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == u':' &&
           (path.size() == 2 || path[2] == u'\\' || path[2] == u'/');
}

}  // namespace

QString expandUncFileName(const QString& path, const QString& mountTable)
{
    if (path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//")))
        return toBackslashes(path);
    if (isDrivePath(path))
        return path;
    // Cleaning comes before the comparison because liesBelow knows nothing of ".." or doubled
    // slashes.
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));

    QFile table(mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return full;
    QString bestPoint;
    QString bestSource;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || !isNetworkType(fields[2]))
            continue;
        const QString source = decodeMountField(fields[0]);
        const QString point = QDir::cleanPath(decodeMountField(fields[1]));
        if (!source.startsWith(QLatin1String("//")) || !point.startsWith(u'/'))
            continue;
        if (liesBelow(full, point) && (bestSource.isEmpty() || point.size() > bestPoint.size())) {
            bestPoint = point;
            bestSource = source;
        }
    }
    if (bestSource.isEmpty())
        return full;
    // With /mnt/s mounted from //srv/share, /mnt/s/a/b.txt leaves a/b.txt and becomes
    // \\srv\share\a\b.txt. The root already ends in its slash, so one character less is skipped
    // there.
    QString rest = bestPoint == QLatin1String("/") ? full.mid(1) : full.mid(bestPoint.size() + 1);
    QString unc = toBackslashes(bestSource);
    // Trailing separators go so that the join below does not double them; the size test protects
    // the leading pair.
    while (unc.endsWith(u'\\') && unc.size() > 2)
        unc.chop(1);
    return rest.isEmpty() ? unc : unc + u'\\' + toBackslashes(rest);
}

}  // namespace sys
