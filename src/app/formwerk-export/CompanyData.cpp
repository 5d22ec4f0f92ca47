#include "CompanyData.h"

#include "platform/report/Error.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace exportcmd {

namespace {

// "host:path" and "host/port:path" name a database on a server; a drive
// letter ("C:\...") and a plain path are local.
bool isServerPath(const QString& dataPath)
{
    static const QRegularExpression server(QStringLiteral(R"(^[^/\\:]{2,}(/\d+)?:)"));
    return server.match(dataPath).hasMatch();
}

}  // namespace

std::unique_ptr<CompanyDatabase> offerCompanyDatabase(const QString& dataPath, rpt::DatasetRegistry&)
{
    if (dataPath.isEmpty())
        return nullptr;
    if (!isServerPath(dataPath) && !QFileInfo(dataPath).isFile()) {
        rpt::ErrorPlace place;
        place.file = dataPath;
        throw rpt::Error(QStringLiteral("the company database does not exist (--data)"), place);
    }
    return std::make_unique<CompanyDatabase>(dataPath);
}

}  // namespace exportcmd
