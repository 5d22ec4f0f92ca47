/*
 * Provides test databases as private copies of template files that are built once and kept in a
 * cache folder. A template's name holds a hash of what it is built from, so changed sources lead
 * to a new file instead of a stale one. Building happens under a lock file and ends in a rename,
 * which lets several test programs share the cache. Each TestDatabase copies its template into a
 * temporary folder and hands out connections to the copy, by path or through one of two local
 * servers.
 */
#include "testdb/TestDatabase.h"

#include "platform/firebird/Connection.h"
#include "platform/firebird/Error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <stdexcept>

namespace testdb {

QString userName() { return QStringLiteral("SYSDBA"); }

// The default applies only while the variable is unset; a variable set to an empty text gives an
// empty password.
QString password() { return qEnvironmentVariable("FORMWERK_FB_PASSWORD", QStringLiteral("paxtrobel")); }

QString firebirdRoot() { return qEnvironmentVariable("FORMWERK_FB_ROOT"); }

// An unset or non-numeric variable gives 0, which serverMissing treats as no server.
int serverPort() { return qEnvironmentVariableIntValue("FORMWERK_FB_PORT"); }

int serverPort2() { return qEnvironmentVariableIntValue("FORMWERK_FB_PORT2"); }

QString serverMissing()
{
    // Looks at the settings only and opens no connection; an empty result means that all three are
    // set.
    if (firebirdRoot().isEmpty() || serverPort() == 0 || serverPort2() == 0)
        return QStringLiteral("the test Firebird servers are not running (FORMWERK_FB_ROOT/FORMWERK_FB_PORT/"
                              "FORMWERK_FB_PORT2 unset): run `make test`, or source scripts/test-services.sh "
                              "and call services_start <build folder>");
    return QString();
}

bool servicesRequired() { return qEnvironmentVariable("FORMWERK_TEST_SERVICES") == QLatin1String("required"); }

QString remoteName(const QString& path, int port) { return QStringLiteral("localhost/%1:%2").arg(port).arg(path); }

namespace {

QString cacheKey(const Options& options)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayLiteral("testdb-1"));
    if (options.company) {
        // The generator's code counts as much as the scripts: a changed one makes new templates.
        QStringList files = demo::schemaFiles();
        const QDir demoDir(QStringLiteral(FORMWERK_DEMO_DIR));
        // Sorting by name keeps the order of the files fixed, because the hash depends on the
        // order in which the contents are added.
        for (const QString& name : demoDir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDir::Name))
            files << demoDir.filePath(name);
        for (const QString& file : files) {
            QFile f(file);
            // Skipping an unreadable file would give a key that no longer stands for all the
            // sources.
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read " + file.toStdString());
            hash.addData(f.readAll());
        }
        hash.addData(options.size.key().toLatin1());
    } else {
        hash.addData(QByteArrayLiteral("empty"));
    }
    // A company database has dialect 1 whatever options.dialect says, the same rule as in the
    // TestDatabase constructor, so both settings share one template.
    hash.addData(QByteArray::number(options.company ? 1 : options.dialect));
    return QString::fromLatin1(hash.result().toHex().left(16));
}

void createTemplate(const Options& options, const QString& target)
{
    fb::Connection connection;
    connection.setDatabaseName(target);
    connection.setUserName(userName());
    connection.setPassword(password());
    if (options.company) {
        demo::createCompanyDatabase(connection, options.size);
    } else {
        connection.setDialect(options.dialect);
        connection.setForcedWrites(false);
        connection.createDatabase();
    }
    // Closes the file before templateFor renames it to its final name.
    connection.disconnect();
}

}  // namespace

QString templateFor(const Options& options)
{
    QDir cache(QStringLiteral(FORMWERK_TESTDB_CACHE));
    if (!cache.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create " + cache.path().toStdString());
    QString name = (options.company ? QStringLiteral("company-") : QStringLiteral("empty-")) + cacheKey(options);
    QString path = cache.filePath(name + QStringLiteral(".fdb"));
    // This check needs no lock, since the final name appears only once a finished file is renamed
    // to it.
    if (QFile::exists(path))
        return path;
    QLockFile lock(cache.filePath(name + QStringLiteral(".lock")));
    // Ten minutes in milliseconds. An older lock counts as stale and can be taken over, so this
    // must stay above the longest build time.
    lock.setStaleLockTime(10 * 60 * 1000);
    if (!lock.lock())
        throw std::runtime_error("cannot lock the test database cache " + cache.path().toStdString());
    if (QFile::exists(path))
        return path;  // made by another test program meanwhile
    QString partial = path + QStringLiteral(".part");
    // A run that was killed skips the cleanup in the catch block and can leave its partial file
    // behind.
    QFile::remove(partial);
    try {
        createTemplate(options, partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot rename " + partial.toStdString());
    return path;
}

TestDatabase::TestDatabase(const Options& options) : m_dialect(options.company ? 1 : options.dialect)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir.filePath(QStringLiteral("test.fdb"));
    QString source = templateFor(options);
    if (!QFile::copy(source, m_path))
        throw std::runtime_error("cannot copy " + source.toStdString());
    // QFile::copy carries over the template's permissions, so they are set here to make the copy
    // writable in any case.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::name(Via via) const
{
    switch (via) {
    case Via::Server: return remoteName(m_path, serverPort());
    case Via::Server2: return remoteName(m_path, serverPort2());
    default: return m_path;
    }
}

// The connection is set up but not yet open, so a caller can still change its settings before
// connecting.
std::unique_ptr<fb::Connection> TestDatabase::connection(Via via) const
{
    auto connection = std::make_unique<fb::Connection>();
    connection->setDatabaseName(name(via));
    connection->setUserName(userName());
    connection->setPassword(password());
    connection->setDialect(m_dialect);
    connection->setCharacterSet(QStringLiteral("WIN1252"));
    return connection;
}

std::unique_ptr<fb::Connection> TestDatabase::connect(Via via) const
{
    auto c = connection(via);
    c->connect();
    return c;
}

}  // namespace testdb
