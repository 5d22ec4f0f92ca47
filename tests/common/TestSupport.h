#pragma once
// Small helpers shared by the test programs.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Path of a file below tests/fixtures.
QString fixture(const QString& relativePath);

// Reads and writes whole files (bytes, no conversion).
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Folder of the built programs (Formwerk, Quendl, test libraries).
QString binDir();

}  // namespace testsupport
