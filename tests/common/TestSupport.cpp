#include "common/TestSupport.h"

#include <QFile>
#include <stdexcept>

namespace testsupport {

QString fixture(const QString& relativePath)
{
    return QStringLiteral(FORMWERK_FIXTURES) + QLatin1Char('/') + relativePath;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QString binDir() { return QStringLiteral(FORMWERK_BIN_DIR); }

}  // namespace testsupport
