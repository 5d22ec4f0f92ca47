/*
 * Opens, queries and closes one services-manager attachment, whose whole state is m_handle, with
 * zero meaning detached. attach() turns the stored settings into a service name and a parameter
 * block, so a changed setting takes effect at the next attach(). Both text queries go through
 * queryString(), which needs an attachment. Client library errors are passed on through Status,
 * except in the destructor.
 */
#include "platform/firebird/ServiceManager.h"

#include "platform/firebird/Error.h"
#include "platform/firebird/ServerWait.h"
#include "platform/firebird/Status.h"

#include <algorithm>

namespace fb {

ServiceManager::~ServiceManager()
{
    if (m_handle != 0) {
        detail::Status st;
        isc_service_detach(st.vec(), &m_handle);  // nothing to report to in a destructor
    }
}

void ServiceManager::attach()
{
    if (isAttached())
        detach();
    // "dbhost/23050" becomes "dbhost/23050:service_mgr", from which ServerWait reads port 23050.
    // The local name has no colon and so yields port 0.
    QByteArray name = (m_serverName.isEmpty() ? QStringLiteral("service_mgr")
                                              : m_serverName + QStringLiteral(":service_mgr"))
                          .toLocal8Bit();
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    detail::appendParameter(spb, isc_spb_user_name, m_userName.toUtf8());
    detail::appendParameter(spb, isc_spb_password, m_password.toUtf8());
    if (m_connectTimeout > 0)
        detail::appendInteger(spb, isc_spb_connect_timeout, m_connectTimeout);
    detail::Status st;
    {
        // The block ends the port note right after the call, before a failure is raised.
        const detail::ServerWait wait(QString::fromLocal8Bit(name));
        isc_service_attach(st.vec(), static_cast<unsigned short>(name.size()), name.constData(), &m_handle,
                           static_cast<unsigned short>(spb.size()), spb.constData());
    }
    if (st.failed()) {
        m_handle = 0;
        st.check();
    }
}

void ServiceManager::detach()
{
    if (!isAttached())
        return;
    detail::Status st;
    isc_service_detach(st.vec(), &m_handle);
    // Cleared before the check, so the object counts as detached even when the call failed.
    m_handle = 0;
    st.check();
}

QString ServiceManager::queryString(char item)
{
    if (!isAttached())
        throw Error(QStringLiteral("services manager is not attached"));
    const char items[] = {item};
    char buffer[1024];
    detail::Status st;
    isc_service_query(st.vec(), &m_handle, nullptr, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
    st.check();
    // The answer holds the item code in byte 0, the length in bytes 1 and 2 and the text from byte
    // 3, leaving room for 1021 bytes of text.
    if (buffer[0] != item)
        return QString();
    // The length comes from the server; never read past the answer.
    auto length = std::min<qsizetype>(static_cast<unsigned short>(isc_vax_integer(buffer + 1, 2)), sizeof buffer - 3);
    return QString::fromLocal8Bit(buffer + 3, length);
}

QString ServiceManager::userDbPath() { return queryString(isc_info_svc_user_dbpath); }

QString ServiceManager::serverVersion() { return queryString(isc_info_svc_server_version); }

}  // namespace fb
