#pragma once
// The company database named by --data: a session (app/session/Session.h)
// connected to that data path, a Firebird database or an embedded one, with
// the account of the settings. Its datasets and connections are what a report
// run sees; the connection it opens is their default connection (the report
// data components use it).

#include "app/session/Session.h"

#include <QString>
#include <memory>

namespace exportcmd {

// A session without a connection for an empty path. Its messages and
// questions are answered quietly. Throws rpt::Error "<data path>: <reason>"
// (the server's message where one is known) when the path cannot be connected.
std::unique_ptr<TSession> openCompanySession(const QString& dataPath);

}  // namespace exportcmd
