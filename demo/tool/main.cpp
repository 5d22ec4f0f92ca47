// formwerk-demodb: creates the demo company database.
//
//   formwerk-demodb [--size none|small|full] [--force] <database file>
//
// An existing file is left alone unless --force is given. The database is
// created through the embedded engine as SYSDBA; the password is taken from
// FORMWERK_FB_PASSWORD when set (the embedded engine does not check it).
#include "DemoDatabase.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: formwerk-demodb [--size none|small|full] [--force] <database file>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    demo::DemoSize size = demo::DemoSize::full();
    bool force = false;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--force")) {
            force = true;
        } else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            QString name = args[++i];
            if (name == QLatin1String("none"))
                size = demo::DemoSize::none();
            else if (name == QLatin1String("small"))
                size = demo::DemoSize::small();
            else if (name == QLatin1String("full"))
                size = demo::DemoSize::full();
            else
                return usage();
        } else if (path.isEmpty() && !args[i].startsWith(QLatin1Char('-'))) {
            path = args[i];
        } else {
            return usage();
        }
    }
    if (path.isEmpty())
        return usage();
    path = QFileInfo(path).absoluteFilePath();
    if (QFile::exists(path)) {
        if (!force) {
            std::printf("%s exists; nothing to do\n", qPrintable(path));
            return 0;
        }
        QFile::remove(path);
    }
    QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    QElapsedTimer timer;
    timer.start();
    try {
        fb::Connection connection;
        connection.setDatabaseName(partial);
        connection.setUserName(QStringLiteral("SYSDBA"));
        connection.setPassword(qEnvironmentVariable("FORMWERK_FB_PASSWORD", QStringLiteral("paxtrobel")));
        demo::createCompanyDatabase(connection, size);
        connection.disconnect();
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "formwerk-demodb: %s\n", qPrintable(e.message()));
        QFile::remove(partial);
        return 1;
    }
    // Renamed only when complete, so an interrupted run never leaves a half database behind.
    if (!QFile::rename(partial, path)) {
        std::fprintf(stderr, "formwerk-demodb: cannot rename %s\n", qPrintable(partial));
        return 1;
    }
    std::printf("created %s (%s rows) in %.1f s\n", qPrintable(path), qPrintable(size.key()), timer.elapsed() / 1000.0);
    return 0;
}
