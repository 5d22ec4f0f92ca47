#pragma once
// How the connection check reads a Firebird data path. No widgets, no
// database. The forms stay Firebird's whatever the local system, because a
// path may name a database on a Windows server:
//
//   \\host\share\folder\file.fdb     UNC: host, UNC path
//   host:C:\folder\file.fdb          host before a drive path: host, server-local path
//   host/3050:C:\folder\file.fdb     ... with a port
//   host:/srv/file.fdb               host before a server path of the server's own style
//   host/3050:/srv/file.fdb          ... with a port
//   anything else                    a file of this computer, expanded to its
//                                    full form; a file on a network mount
//                                    becomes its UNC form (and then reads as UNC)

#include "platform/system/UncPath.h"

#include <QString>

struct TDataPathParts {
    QString Host;       // empty: this computer
    QString Port;       // the given port, else the default port
    QString LocalPath;  // the path as the server sees it (empty for UNC)
    QString UncPath;    // the UNC path (empty unless the path is or became UNC)
};

// Splits path. defaultPort: the port when the path names none. mountTable:
// the mount table for the expansion of local paths (sys::expandUncFileName).
TDataPathParts SplitDataPath(const QString& path, const QString& defaultPort,
                             const QString& mountTable = sys::DefaultMountTable);

// The services manager's server name: an empty host gives path alone;
// otherwise the host, then the port (preceded by "/" unless it begins with
// "/"; an empty port adds nothing), then ":" and the path when one is given.
QString BuildServerName(const QString& host, const QString& port, const QString& path);

// The extension of a file name: from its last "." on, when no "\", "/" or ":"
// follows that dot; empty otherwise.
QString FileExtension(const QString& path);
// Whether a data path names a Firebird database (".GDB" or ".FDB", any case).
bool IsFirebirdPath(const QString& path);
