#include "CompanyData.h"

#include "platform/report/Error.h"
#include "platform/system/Questions.h"

namespace exportcmd {

std::unique_ptr<TSession> openCompanySession(const QString& dataPath)
{
    // The reason of a failure is the one line the caller prints.
    sys::ScriptedQuestions quiet;
    QString failure;
    std::unique_ptr<TSession> session = OpenSession(dataPath, failure);
    if (!session)
        throw rpt::Error(failure);
    return session;
}

}  // namespace exportcmd
