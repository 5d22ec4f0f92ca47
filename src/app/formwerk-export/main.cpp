// formwerk-export: loads report layouts and writes them again, without a
// window (see ExportCommand.h).

#include "ExportCommand.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return exportcmd::run(app.arguments().mid(1), out, err);
}
