#pragma once
// The memory budget of one run (RunLimits::memoryBytes): the growth of the
// program's memory since the run began (sys::memoryInUse), whoever holds
// it. The engine asks at its checkpoints (pages, every few hundred rows,
// pictures before they are decoded, script texts of a million characters
// and more, every 1024 rounds of a script's loops).
//
// check() throws rpt::LimitReached naming what grew:
//   "script values (Memo1: OnBeforePrint): the run's memory limit of 1024 MiB is reached (1031 MiB in use)"
// UI thread only. Checks of nothing more (the checkpoints of pages, rows
// and loops) measure at most every few milliseconds; a check of bytes
// about to be taken (a large text, a picture) always does.

#include <QString>
#include <chrono>

namespace rpt::engine {

class MemoryBudget {
public:
    // limitBytes 0 or less: no limit.
    explicit MemoryBudget(qint64 limitBytes);

    // Throws LimitReached when the heap has grown by more than the limit,
    // or would with more bytes added.
    void check(const QString& what, qint64 more = 0) const;
    // Checks of nothing more measure again after this long at the earliest.
    static constexpr std::chrono::milliseconds kMeasureEvery{5};
    // Bytes the program has grown by since the budget began (0 when it shrank).
    qint64 grown() const;
    qint64 limit() const { return m_limit; }

private:
    qint64 m_limit;
    qint64 m_start;
    mutable std::chrono::steady_clock::time_point m_lastMeasure{};
};

}  // namespace rpt::engine
