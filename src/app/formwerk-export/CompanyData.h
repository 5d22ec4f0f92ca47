#pragma once
// The company database named by --data: the database the host offers to
// the reports of a run as their default connection (the report data
// components use it).
//
// A data path as the workbench knows it: a local file (.FDB/.GDB through the
// embedded Firebird engine, another name an embedded database) or a server
// path "host:path", "host/port:path". Until the session that connects
// without a window is available to this program, a local path is checked
// (it must name an existing file) and kept; connecting it is the session's
// work and replaces the body of offerCompanyDatabase. Throws rpt::Error
// naming the path.

#include <QString>
#include <memory>

namespace rpt {
class DatasetRegistry;
}

namespace exportcmd {

class CompanyDatabase {
public:
    explicit CompanyDatabase(QString dataPath) : m_dataPath(std::move(dataPath)) {}
    const QString& dataPath() const { return m_dataPath; }

private:
    QString m_dataPath;
};

// Nothing for an empty path.
std::unique_ptr<CompanyDatabase> offerCompanyDatabase(const QString& dataPath, rpt::DatasetRegistry& datasets);

}  // namespace exportcmd
