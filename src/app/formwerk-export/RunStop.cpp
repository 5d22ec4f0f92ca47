/*
 * Watches for SIGTERM, SIGINT and the timeout on a thread of its own and records the first of them
 * in m_stop, which the run asks for. If the run does not end within the grace period, or another
 * signal comes, the watcher ends the process itself, unless that is disallowed at the time.
 * blockTerminationSignals has to run before other threads start, because signalfd delivers only
 * signals that are blocked.
 */
#include "RunStop.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace exportcmd {

namespace {

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

using Clock = std::chrono::steady_clock;

}  // namespace

void RunStop::blockTerminationSignals()
{
    const sigset_t set = terminationSignals();
    // The mask belongs to the calling thread and is inherited by threads it creates later; a
    // thread with the signals unblocked could still take one and end the program by default
    // action.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

RunStop::RunStop(std::optional<double> timeoutSeconds, std::chrono::milliseconds grace)
    : m_timeout(timeoutSeconds), m_grace(grace)
{
    const sigset_t set = terminationSignals();
    m_signalFd = ::signalfd(-1, &set, SFD_CLOEXEC);
    m_finishedFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_signalFd < 0 || m_finishedFd < 0)
        throw std::runtime_error(std::string("cannot watch for signals: ") + std::strerror(errno));
    // Started last, since watch uses both descriptors at once.
    m_watcher = std::thread([this] { watch(); });
}

RunStop::~RunStop()
{
    const std::uint64_t one = 1;
    // Wakes the poll in watch. The join must come before the descriptors are closed, as the thread
    // still reads them.
    [[maybe_unused]] const ssize_t written = ::write(m_finishedFd, &one, sizeof one);
    m_watcher.join();
    ::close(m_signalFd);
    ::close(m_finishedFd);
}

void RunStop::watch()
{
    const auto deadline = m_timeout ? std::optional(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                                       std::chrono::duration<double>(*m_timeout)))
                                    : std::nullopt;
    std::optional<Clock::time_point> hardStopAt;
    for (;;) {
        // Waits for the hard stop once a stop is recorded, before that for the timeout, and
        // without either for a descriptor alone (-1).
        const auto until = hardStopAt ? hardStopAt : (m_stop == kRunning ? deadline : std::nullopt);
        // The cast cuts off fractions, so the added millisecond avoids polling with 0 just before
        // the moment is reached. A past moment gives 0, as a negative wait would have no end.
        const int waitMs = until ? int(std::max<Clock::rep>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                   *until - Clock::now() + std::chrono::milliseconds(1))
                                                                   .count()))
                                 : -1;
        pollfd fds[2] = {{m_finishedFd, POLLIN, 0}, {m_signalFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // The end of the run goes first, so a signal arriving together with it no longer ends the
        // process.
        if (fds[0].revents & POLLIN)
            return;
        bool secondSignal = false;
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info;
            if (::read(m_signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
                int expected = kRunning;
                // Only the first cause is stored. With SIGTERM recorded, a SIGINT leaves m_stop as
                // it is and counts as the second signal; so does any signal after the timeout.
                secondSignal = !m_stop.compare_exchange_strong(expected, int(info.ssi_signo));
            }
        } else if (deadline && m_stop == kRunning && Clock::now() >= *deadline) {
            m_stop = kTimedOut;
        }
        if (m_stop != kRunning && !hardStopAt)
            hardStopAt = Clock::now() + m_grace;
        if (hardStopAt && m_hardStopAllowed && (secondSignal || Clock::now() >= *hardStopAt))
            hardStop();
        if (hardStopAt && Clock::now() >= *hardStopAt)
            hardStopAt = Clock::now() + m_grace;  // writing the output: look again later
    }
}

void RunStop::hardStop() const
{
    // Uses write and _exit because the main thread may be stuck: no destructors run and no stream
    // is flushed.
    const QByteArray line =
        ("formwerk-export: " + message() + " (the run did not come to a stop and was ended)\n").toLocal8Bit();
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
    ::_exit(exitStatus());
}

QString RunStop::message() const
{
    const int stop = m_stop.load();
    // kTimedOut is set only when a timeout was given, so m_timeout has a value here.
    if (stop == kTimedOut)
        return QStringLiteral("stopped: the run took longer than %1 s (--timeout)").arg(*m_timeout);
    if (stop == SIGTERM)
        return QStringLiteral("stopped by SIGTERM");
    if (stop == SIGINT)
        return QStringLiteral("stopped by SIGINT");
    return QStringLiteral("stopped by signal %1").arg(stop);
}

int RunStop::exitStatus() const
{
    const int stop = m_stop.load();
    // SIGTERM (15) gives 143 and SIGINT (2) gives 130; meaningful only once a stop is recorded.
    return stop == kTimedOut ? 124 : 128 + stop;
}

}  // namespace exportcmd
