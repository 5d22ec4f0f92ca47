#pragma once
// An attachment to a server's services manager.
//
// attach() with an empty server name uses the local protocol (this
// computer's server, or the embedded engine's services when no server runs);
// otherwise TCP/IP with a server name such as "dbhost/23050". User name and
// password go with the attachment; nothing ever prompts. A rejected login
// throws fb::Error with SQL code -902 and status code 335544472.
//
// UI thread only; not copyable.

#include <QString>

namespace fb {

class ServiceManager {
public:
    ServiceManager() = default;
    ~ServiceManager();
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    void setServerName(const QString& name) { m_serverName = name; }
    // The server name used for the attachment (empty: local protocol).
    QString serverName() const { return m_serverName; }
    bool isLocal() const { return m_serverName.isEmpty(); }
    void setUserName(const QString& name) { m_userName = name; }
    QString userName() const { return m_userName; }
    void setPassword(const QString& password) { m_password = password; }
    // How long attach() waits for the server's answer, in seconds (0: the
    // client library's ConnectionTimeout); as Connection::setConnectTimeout.
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }

    void attach();
    void detach();
    bool isAttached() const { return m_handle != 0; }

    // Location of the server's security database (isc_info_svc_user_dbpath).
    QString userDbPath();
    // The server's version text (isc_info_svc_server_version).
    QString serverVersion();

private:
    QString queryString(char item);

    QString m_serverName;
    QString m_userName = QStringLiteral("SYSDBA");
    QString m_password;
    int m_connectTimeout = 0;
    unsigned int m_handle = 0;
};

}  // namespace fb
