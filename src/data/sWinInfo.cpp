/*
 * Answers questions about the host in Windows terms, using Qt and fixed Linux paths. The functions
 * are independent of each other and share no state.
 */
#include "data/sWinInfo.h"

#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

// The test keeps the root folder "/" from becoming "//".
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QString GetWinDir(int kind)
{
    switch (kind) {
    case wdWindows:
        return QStringLiteral("/etc/");
    case wdTemp:
        return withSlash(QDir::tempPath());
    case wdSystem:
        return QStringLiteral("/usr/lib/");
    case wdCurrent:
        return withSlash(QDir::currentPath());
    default:
        return QString();
    }
}

void GetWinVersion(TWinVersion_Info& info)
{
    // Resets a reused structure, so no old numbers or suite flags survive.
    info = TWinVersion_Info{};
    info.PlatformKind = TWinVersion_Info::Posix;
    info.Edition = QSysInfo::kernelType();
    info.ServicePack = QSysInfo::kernelVersion();
    // "6.1.0-13-amd64": major, minor, build.
    QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?")).match(info.ServicePack);
    // A missing part counts as 0: "6.8" gives 6, 8, 0. If the text does not start with a digit,
    // all three stay 0.
    if (m.hasMatch()) {
        info.Major = m.captured(1).toInt();
        info.Minor = m.captured(2).toInt();
        info.Build = m.captured(3).toInt();
    }
}

QString GetComputerName()
{
    return QSysInfo::machineHostName();
}

QString GetTerminalClientName(const QString& server, int sessionId)
{
    Q_UNUSED(server);
    Q_UNUSED(sessionId);
    return QString();
}
