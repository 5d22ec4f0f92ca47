/*
 * Compares the program's growth since the budget was made with a fixed limit and throws once it is
 * passed.
 */
#include "platform/report/engine/MemoryBudget.h"

#include "platform/report/Error.h"
#include "platform/system/MemoryInUse.h"

#include <algorithm>

namespace rpt::engine {

MemoryBudget::MemoryBudget(qint64 limitBytes) : m_limit(limitBytes), m_start(sys::memoryInUse()) {}

qint64 MemoryBudget::grown() const
{
    return std::max<qint64>(0, sys::memoryInUse() - m_start);
}

void MemoryBudget::check(const QString& what, qint64 more) const
{
    if (m_limit <= 0)
        return;
    // All checks of nothing more share one time stamp, whatever they name; checks with bytes
    // neither wait for it nor renew it.
    if (more == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastMeasure < kMeasureEvery)
            return;
        m_lastMeasure = now;
    }
    const qint64 used = grown();
    // Reaching the limit exactly still passes: with 90 of 100 MiB used, 10 more is accepted.
    if (more < 0 || used + more <= m_limit)
        return;
    constexpr double kMiB = 1024.0 * 1024.0;
    throw LimitReached(QStringLiteral("%1: the run's memory limit of %2 MiB is reached (%3 MiB in use)")
                           .arg(what)
                           .arg(m_limit / kMiB, 0, 'f', 0)
                           .arg((used + std::max<qint64>(more, 0)) / kMiB, 0, 'f', 0));
}

}  // namespace rpt::engine
