#pragma once
// The database server account of the workbench: the user name and password
// that every Firebird connection and services-manager attachment of the
// program uses.
//
// Where it comes from, item by item (the first that gives a non-empty value):
//   1. the environment variables ISC_USER and ISC_PASSWORD (Firebird's own);
//   2. the settings store of the suite: QSettings organisation "ZAM",
//      application "Formwerk", keys "Datenbank/Benutzer" and
//      "Datenbank/Passwort" (per user in ~/.config/ZAM/Formwerk.conf, for
//      all users in /etc/xdg/ZAM/Formwerk.conf);
//   3. the shipped defaults, fixed when the program is built (CMake options
//      FORMWERK_DB_USER and FORMWERK_DB_PASSWORD).
//
// The password is never written to a log, a message or a dialog text.
// Thread-safe.

#include <QString>

struct TDbAccount {
    QString UserName;
    QString Password;
};

TDbAccount DatabaseAccount();

// How long, in seconds, a connection to a database server or its services
// manager waits for the server's answer before it counts as failed:
// FORMWERK_DB_TIMEOUT, else "Datenbank/Wartezeit" of the settings store,
// else 10. Values outside 1 to 3600, and text that is no number, count as
// not given.
int DatabaseConnectTimeout();
inline constexpr int DefaultConnectTimeout = 10;
