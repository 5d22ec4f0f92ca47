// A second program for the test of programs drawing numbers at once: opens
// the customers (record kind K) of the database named by its first
// argument, waits for a line on standard input, then draws as many new
// customer numbers as its second argument says. Prints "ready" once, then
// one line per draw: "ok <number>" or "error <message>". The password
// comes from FORMWERK_FB_PASSWORD (default "paxtrobel").
#include "data/sTable.h"
#include "platform/firebird/Connection.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: draw_worker <database> <count>\n");
        return 2;
    }
    QTextStream out(stdout);
    try {
        fb::Connection connection;
        connection.setDatabaseName(args[1]);
        connection.setPassword(qEnvironmentVariable("FORMWERK_FB_PASSWORD", QStringLiteral("paxtrobel")));
        connection.connect();
        TsTable table;
        table.SetDatabase(&connection);
        table.SetTablename(QStringLiteral("KUNDEN"));
        table.Satzarten().Add(QStringLiteral("SATZART"), QStringLiteral("K"));
        table.SetShowMessages(false);
        table.Open();
        out << "ready" << Qt::endl;
        std::string line;
        std::getline(std::cin, line);
        for (int i = 0, n = args[2].toInt(); i < n; ++i) {
            QString value;
            try {
                out << (table.DrawNumber(QStringLiteral("NR"), value) ? "ok " + value : QStringLiteral("no"))
                    << Qt::endl;
            } catch (const std::exception& error) {
                out << "error " << QString::fromUtf8(error.what()).replace(QLatin1Char('\n'), QLatin1Char(' '))
                    << Qt::endl;
            }
        }
    } catch (const std::exception& error) {
        out << "error " << QString::fromUtf8(error.what()).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
        return 1;
    }
    return 0;
}
