/*
 * Builds a Firebird root in a temporary folder and, given a bind address, runs a server from it.
 * The constructor picks a port, lets the script write the configuration, starts the server and
 * waits until it answers; the first step that fails leaves its text in m_error and ends the
 * set-up. The server and the probe in answers() both use environment(), which ties them to this
 * root.
 */
#include "PrivateFirebird.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port nobody listens on at that address right now.
int freePort(const QString& address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port asks the system to choose a free one, which getsockname() then reads back.
    sockaddr_in where{};
    where.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.toLatin1().constData(), &where.sin_addr);
    socklen_t length = sizeof where;
    // Stays 0 when bind() or getsockname() fails; the constructor reports that as no free port.
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&where), length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length) == 0)
        port = ntohs(where.sin_port);
    ::close(fd);
    return port;
}

}  // namespace

PrivateFirebird::PrivateFirebird(const QString& bindAddress) : m_bindAddress(bindAddress)
{
    if (!bindAddress.isEmpty())
        m_port = freePort(bindAddress);
    QProcess setup;
    setup.start("bash", {"-c",
                         "source \"$0/scripts/fbroot.sh\" && fbroot_config \"$1\" \"$2\" \"$1/security3.fdb\" \"$1\" "
                         "&& sed -i \"s/^RemoteBindAddress = .*/RemoteBindAddress = ${3:-127.0.0.1}/\" "
                         "\"$1/firebird.conf\" && fbroot_security_db \"$1\" geheim > /dev/null",
                         FORMWERK_SOURCE_DIR, m_root.path(), QString::number(m_port ? m_port : 3050), bindAddress});
    if (!setup.waitForFinished(60000) || setup.exitCode() != 0) {
        m_error = "the Firebird root could not be made: " + QString::fromUtf8(setup.readAllStandardError());
        return;
    }
    if (bindAddress.isEmpty())
        return;
    if (m_port == 0) {
        m_error = "no free port on " + bindAddress;
        return;
    }
    m_server.setProcessEnvironment(environment());
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start("/usr/sbin/firebird", {});
    if (!m_server.waitForStarted(10000)) {
        m_error = "/usr/sbin/firebird does not start: " + m_server.errorString();
        return;
    }
    if (!answers(10))
        m_error = "the private Firebird server does not answer: " + QString::fromUtf8(m_server.readAll());
}

PrivateFirebird::~PrivateFirebird()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // A stopped process does not act on SIGTERM until it is continued, so a frozen server would
    // run into the time limit and be killed.
    thaw();
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

QProcessEnvironment PrivateFirebird::environment() const
{
    QProcessEnvironment env;
    env.insert("FIREBIRD", m_root.path());
    env.insert("FIREBIRD_LOCK", m_root.filePath("lock"));
    env.insert("FIREBIRD_TMP", m_root.filePath("tmp"));
    return env;
}

void PrivateFirebird::freeze()
{
    ::kill(static_cast<pid_t>(m_server.processId()), SIGSTOP);
}

void PrivateFirebird::thaw()
{
    ::kill(static_cast<pid_t>(m_server.processId()), SIGCONT);
}

bool PrivateFirebird::answers(int seconds) const
{
    // The system environment comes first because timeout finds fbsvcmgr through PATH; the root's
    // variables then override it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment own = environment();
    for (const QString& key : own.keys())
        env.insert(key, own.value(key));
    env.insert("ISC_USER", "SYSDBA");
    env.insert("ISC_PASSWORD", "geheim");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        // With 10 seconds allowed and 3.4 gone, 6600 ms are left: timeout gets 6 seconds and
        // waitForFinished() 8600 ms, so timeout ends a hanging probe first. The minimum of 1
        // matters because timeout takes 0 as no limit.
        const qint64 left = seconds * 1000 - timer.elapsed();
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start("timeout", {QString::number(std::max<qint64>(1, left / 1000)), "fbsvcmgr",
                                serverName() + ":service_mgr", "info_server_version"});
        if (probe.waitForFinished(static_cast<int>(left) + 2000) && probe.exitCode() == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}
