#pragma once
// Cutting short the wait for a database server that does not answer.
//
// While an attachment to a server (Connection::connect) or to its services
// manager (ServiceManager::attach) is being made, the layer notes the
// server's TCP port. abortServerWait() shuts down this process's TCP
// connections to that port, so that the client library's wait for the
// server's answer ends at once with a network error instead of at the
// connect time-out. Outside such an attach it does nothing; a connection
// that is not yet established (the host does not answer at all) is not
// reached.
//
// abortServerWait() is async-signal-safe (a SIGTERM handler may call it) and
// may be called from any thread; the rest is internal to the layer.

#include <QString>

namespace fb {

void abortServerWait() noexcept;

namespace detail {

// The TCP port of a database or services-manager name that goes through a
// server ("host:path" 3050, "host/port:path", "[v6 address]/port:path");
// 0 for a local name (a path, a drive path "C:\...").
int serverPort(const QString& name);

// Notes the port of name for the life of the object (UI thread only: one
// attach at a time).
class ServerWait {
public:
    explicit ServerWait(const QString& name);
    ~ServerWait();
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;
};

}  // namespace detail
}  // namespace fb
