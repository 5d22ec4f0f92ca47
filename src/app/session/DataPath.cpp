#include "app/session/DataPath.h"

namespace {

// "\\host\rest": the host is the text up to the next backslash; a path
// without one has no host (this computer then).
void takeUnc(const QString& path, TDataPathParts& parts)
{
    const qsizetype end = path.indexOf(u'\\', 2);
    parts.Host = end < 0 ? QString() : path.mid(2, end - 2);
    parts.UncPath = path;
}

// "host/port" in the host part: the port is the text after the first "/".
void takePort(TDataPathParts& parts)
{
    const qsizetype slash = parts.Host.indexOf(u'/');
    if (slash >= 0) {
        parts.Port = parts.Host.mid(slash + 1);
        parts.Host.truncate(slash);
    }
}

}  // namespace

TDataPathParts SplitDataPath(const QString& path, const QString& defaultPort, const QString& mountTable)
{
    TDataPathParts parts;
    parts.Port = defaultPort;
    // A host needs at least one character before the colon, so the first
    // ":\" or ":/" of a host path stands at index 2 or later; at index 1 it
    // is a drive of this computer.
    const qsizetype drive = path.indexOf(QLatin1String(":\\"));
    const qsizetype server = path.indexOf(QLatin1String(":/"));
    if (path.startsWith(QLatin1String("\\\\"))) {
        takeUnc(path, parts);
    } else if (drive >= 2) {
        // host, ":", drive letter, ":\" ...
        parts.Host = path.left(drive - 2);
        parts.LocalPath = path.mid(drive - 1);
        takePort(parts);
    } else if (server >= 2) {
        parts.Host = path.left(server);
        parts.LocalPath = path.mid(server + 1);
        takePort(parts);
    } else {
        const QString full = sys::expandUncFileName(path, mountTable);
        if (full.startsWith(QLatin1String("\\\\")))
            takeUnc(full, parts);
        else
            parts.LocalPath = full;
    }
    return parts;
}

QString BuildServerName(const QString& host, const QString& port, const QString& path)
{
    if (host.isEmpty())
        return path;
    QString name = host;
    if (!port.isEmpty())
        name += port.startsWith(u'/') ? port : u'/' + port;
    if (!path.isEmpty())
        name += u':' + path;
    return name;
}

QString FileExtension(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'.')
            return path.mid(i);
        if (c == u'\\' || c == u'/' || c == u':')
            break;
    }
    return QString();
}

bool IsFirebirdPath(const QString& path)
{
    const QString ext = FileExtension(path);
    return ext.compare(QLatin1String(".GDB"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String(".FDB"), Qt::CaseInsensitive) == 0;
}
