#pragma once
// Facts about the host that the environment needs. On Linux:
//  - GetWinDir 0 (the system-wide settings folder, the old "Windows folder"):
//    "/etc/"; 1 the temporary folder (TMPDIR, else /tmp); 2 the system library
//    folder "/usr/lib/"; 3 the current folder. Each ends with "/".
//  - The computer name is the host name.
//  - There are no terminal-server sessions: GetTerminalClientName is empty
//    (an SSH or X11 client is no terminal client name and is not reported),
//    and GetWinVersion never reports terminal services.

#include <QString>

enum TWinDirKind { wdWindows = 0, wdTemp = 1, wdSystem = 2, wdCurrent = 3 };

// Empty text for an unknown kind.
QString GetWinDir(int kind);

struct TWinVersion_Info {
    enum Platform { Unknown, Windows9x, WindowsNT, Posix };
    // Suite flags: bit 0 back-office suite, bit 1 domain controller, bit 2 terminal services.
    enum Suite { suiteBackOffice = 1, suiteDomainController = 2, suiteTerminalServices = 4 };

    Platform PlatformKind = Unknown;
    QString Edition;  // the kernel's name, e.g. "linux"
    int Major = 0;
    int Minor = 0;
    int Build = 0;
    QString ServicePack;  // the kernel's full version text
    int SuiteFlags = 0;

    bool TerminalServices() const { return (SuiteFlags & suiteTerminalServices) != 0; }
};

void GetWinVersion(TWinVersion_Info& info);

// The computer's name: the host name (empty when the host has none).
QString GetComputerName();

// The client name of a terminal-server session on Server (empty: this host);
// sessionId -1 is the current session. Always empty here (see above).
QString GetTerminalClientName(const QString& server, int sessionId);
