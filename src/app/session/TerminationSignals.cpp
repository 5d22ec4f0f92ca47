/*
 * Carries a signal out of the handler, where little is allowed, into the event loop. OnSignal
 * records the number and writes one byte; the notifier at the other end of the socket pair then
 * runs the program's function. OnTerminationSignals builds the pair and the notifier before it
 * installs OnSignal, so the handler has a valid descriptor to write to.
 */
#include "app/session/TerminationSignals.h"

#include "platform/firebird/ServerWait.h"
#include "platform/firebird/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t Received = 0;

void OnSignal(int signalNumber)
{
    // Only async-signal-safe work here.
    const int saved = errno;
    // Set before the wait is cut short, so work that resumes from it already finds the signal in
    // TerminationSignal().
    Received = signalNumber;
    fb::abortServerWait();
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

bool OnTerminationSignals(QObject* context, std::function<void()> handler)
{
    if (SignalPipe[0] >= 0)
        return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) != 0)
        return false;
    // The client library would otherwise end every connection from a thread
    // of its own while the close below still uses them.
    fb::leaveTerminationSignalsToProgram();

    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler = std::move(handler)] {
        char bytes[16];
        // Unread bytes would fire the notifier again; several waiting signals give one handler
        // call.
        while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        handler();
    });

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

int TerminationSignal()
{
    return Received;
}
