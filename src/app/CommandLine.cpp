/*
 * Sorts the first argument into a start mode by its ending or keyword, and cuts paths in two at
 * their last separator.
 */
#include "app/CommandLine.h"

TStartMode StartModeOf(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return TStartMode::Catalogue;
    const QString& first = arguments.first();
    // The order matters only in principle: no name ends in two of these.
    if (first.endsWith(QLatin1String(".FRP"), Qt::CaseInsensitive))
        return TStartMode::ReportPreview;
    if (first.endsWith(QLatin1String(".FR3"), Qt::CaseInsensitive))
        return TStartMode::ReportFile;
    if (first.endsWith(QLatin1String(".PRN"), Qt::CaseInsensitive))
        return TStartMode::PrintJobFile;
    // Keywords must be the whole argument, whereas the endings above accept any text before them:
    // "clipboard" matches here, "clipboard.txt" falls through to Catalogue.
    if (first.compare(QLatin1String("CLIPBOARD"), Qt::CaseInsensitive) == 0)
        return TStartMode::Clipboard;
    if (first.compare(QLatin1String("OPEN"), Qt::CaseInsensitive) == 0)
        return TStartMode::Open;
    return TStartMode::Catalogue;
}

bool IsCatalogueJob(const QStringList& jobLines)
{
    return JobValue(jobLines, QStringLiteral("ReportName")).compare(QLatin1String("*.fr3"), Qt::CaseInsensitive) == 0;
}

// The -1 for "no separator" lets both callers simply add 1: "x.fr3" gives left(0), empty, and
// mid(0), the whole name. In "C:\Reports\x.fr3" the result is 10, so the folder part is the first
// 11 characters.
static qsizetype LastFolderEnd(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'\\' || c == u'/' || c == u':')
            return i;
    }
    return -1;
}

QString FolderPart(const QString& path)
{
    return path.left(LastFolderEnd(path) + 1);
}

QString FileNamePart(const QString& path)
{
    return path.mid(LastFolderEnd(path) + 1);
}

QString WithTrailingSeparator(const QString& folder)
{
    // An empty folder stays empty, since a lone "/" would name the root.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}
