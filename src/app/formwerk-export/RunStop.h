#pragma once
// What ends a run of formwerk-export early: --timeout and the signals
// SIGTERM and SIGINT.
//
//   RunStop::blockTerminationSignals();    // first thing in main, before any thread exists
//   RunStop stop(timeoutSeconds);
//   options.cancelled = [&] { return stop.stopRequested(); };
//
// A watcher thread takes the signals (they are blocked in every thread and
// read through a signalfd, so no handler runs inside the engine) and notes
// the time-out. The run is asked to stop through stopRequested() (one atomic
// load: the engine's cancellation check, asked every few rows and inside
// script loops, and the PDF export's check before each page); it then ends
// with message() and exitStatus().
//
// Backstop: a run that does not come to a check within the grace time after
// the stop (a database statement that waits, say) is ended by the watcher
// with the same line and status, but only while hard stops are allowed: the
// caller forbids them while the output file is being written, where every
// page checks. A second signal ends such a run at once.
//
// Exit statuses as shells know them: 124 for the time-out (as timeout(1)),
// 128 + the signal's number for a signal (143 SIGTERM, 130 SIGINT).

#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace exportcmd {

class RunStop {
public:
    static void blockTerminationSignals();

    explicit RunStop(std::optional<double> timeoutSeconds, std::chrono::milliseconds grace = std::chrono::seconds(10));
    ~RunStop();
    RunStop(const RunStop&) = delete;
    RunStop& operator=(const RunStop&) = delete;

    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed) != kRunning; }
    // "stopped: the run took longer than 5 s (--timeout)", "stopped by SIGTERM"
    QString message() const;
    int exitStatus() const;
    void setHardStopAllowed(bool allowed) { m_hardStopAllowed.store(allowed); }

private:
    static constexpr int kRunning = 0;
    static constexpr int kTimedOut = -1;
    void watch();
    [[noreturn]] void hardStop() const;

    std::optional<double> m_timeout;
    std::chrono::milliseconds m_grace;
    std::atomic<int> m_stop{kRunning};  // kTimedOut or the signal's number once stopped
    std::atomic<bool> m_hardStopAllowed{true};
    int m_signalFd = -1;
    int m_finishedFd = -1;  // an eventfd written when the run has finished
    std::thread m_watcher;
};

}  // namespace exportcmd
