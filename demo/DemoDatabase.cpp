/*
 * Builds the company database from a folder of SQL scripts. createCompanyDatabase lists the
 * scripts, creates the database through the caller's connection, runs each script in turn and ends
 * with generateRows unless the size is empty. A failure on the way is not cleaned up here: a
 * database already created stays for the caller to remove.
 */
#include "DemoDatabase.h"

#include "ScriptRunner.h"
#include "platform/firebird/Codec.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"

#include <QDir>
#include <QFile>

namespace demo {

QString DemoSize::key() const
{
    return QStringLiteral("%1-%2-%3-%4-%5").arg(customers).arg(suppliers).arg(articles).arg(documents).arg(maxPositions);
}

QString schemaDir() { return QStringLiteral(FORMWERK_DEMO_SCHEMA_DIR); }

QStringList schemaFiles(const QString& dir)
{
    QStringList files;
    // Sorting by file name fixes the run order, so a script must sort after those whose objects it
    // uses.
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        files << QDir(dir).filePath(name);
    return files;
}

void createCompanyDatabase(fb::Connection& connection, const DemoSize& size, const QString& dir)
{
    const QStringList files = schemaFiles(dir);
    // Checked before createDatabase, so a wrong or empty folder does not leave a database without
    // tables behind.
    if (files.isEmpty())
        throw fb::Error(QStringLiteral("no schema scripts in %1").arg(dir));
    connection.setDialect(1);
    connection.setCharacterSet(QStringLiteral("WIN1252"));
    connection.setForcedWrites(false);
    connection.createDatabase();
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw fb::Error(QStringLiteral("cannot read %1").arg(path));
        // The scripts are WIN1252 like the database (isql-fb -ch WIN1252 reads them so).
        runScript(connection, fb::fromWin1252(file.readAll()), QFileInfo(path).fileName());
    }
    if (!size.isEmpty())
        generateRows(connection, size);
}

}  // namespace demo
