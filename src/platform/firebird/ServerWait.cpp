#include "platform/firebird/ServerWait.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace fb {

namespace {

// The port of the attach under way (0: none) and how many descriptors to look at.
std::atomic<int> g_port{0};
std::atomic<int> g_descriptors{1024};

constexpr int kDefaultPort = 3050;

int portOf(const QString& service)
{
    bool numeric = false;
    const int port = service.toInt(&numeric);
    if (numeric)
        return port > 0 && port < 65536 ? port : 0;
    const servent* entry = ::getservbyname(service.toLatin1().constData(), "tcp");
    return entry ? ntohs(static_cast<uint16_t>(entry->s_port)) : kDefaultPort;
}

}  // namespace

void abortServerWait() noexcept
{
    const int port = g_port.load();
    if (port <= 0)
        return;
    // Only system calls here: this runs in signal handlers.
    const int descriptors = g_descriptors.load();
    for (int fd = 0; fd < descriptors; ++fd) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        int peerPort = -1;
        if (peer.ss_family == AF_INET)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in&>(peer).sin_port);
        else if (peer.ss_family == AF_INET6)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
        if (peerPort == port)
            ::shutdown(fd, SHUT_RDWR);
    }
}

namespace detail {

int serverPort(const QString& name)
{
    // The server part ends at the first ":" after a bracketed IPv6 address.
    qsizetype from = 0;
    if (name.startsWith(u'[')) {
        from = name.indexOf(u']');
        if (from < 0)
            return 0;
    }
    const qsizetype colon = name.indexOf(u':', from);
    if (colon < 0)
        return 0;
    const QString server = name.left(colon);
    // A path of this computer, or a drive letter.
    if (server.size() < 2 || server.startsWith(u'/') || server.contains(u'\\'))
        return 0;
    const qsizetype slash = server.indexOf(u'/', from);
    return slash < 0 ? kDefaultPort : portOf(server.mid(slash + 1));
}

ServerWait::ServerWait(const QString& name)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0)
        g_descriptors.store(static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536)));
    g_port.store(serverPort(name));
}

ServerWait::~ServerWait()
{
    g_port.store(0);
}

}  // namespace detail
}  // namespace fb
