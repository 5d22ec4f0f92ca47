#pragma once
// A Firebird root of a test's own in a temporary folder, made with
// scripts/fbroot.sh: config, lock and temp folders and a security database
// with SYSDBA (password "geheim") and the Users view; no function module.
// Programs get it through environment(). With a bind address, a server of
// its own runs from the root on a free port of that loopback address; the
// test may freeze it (SIGSTOP) and continue it. The server ends with the
// object.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class PrivateFirebird {
public:
    explicit PrivateFirebird(const QString& bindAddress = {});
    ~PrivateFirebird();
    PrivateFirebird(const PrivateFirebird&) = delete;
    PrivateFirebird& operator=(const PrivateFirebird&) = delete;

    // Empty when the root (and the server) are ready, else what went wrong.
    QString error() const { return m_error; }
    QString filePath(const QString& name) const { return m_root.filePath(name); }
    QProcessEnvironment environment() const;
    // The server's name for data paths and the services manager: "address/port".
    QString serverName() const { return m_bindAddress + '/' + QString::number(m_port); }
    int port() const { return m_port; }

    void freeze();
    void thaw();
    // Whether the server answers a services-manager request within the time.
    bool answers(int seconds) const;

private:
    QTemporaryDir m_root;
    QString m_bindAddress;
    int m_port = 0;
    QProcess m_server;
    QString m_error;
};
