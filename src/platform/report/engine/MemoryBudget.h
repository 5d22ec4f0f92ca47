#pragma once
// The memory budget of one run (RunLimits::memoryBytes): the growth of the
// program's heap since the run began (sys::heapBytesInUse), whoever holds
// it. The engine asks at its checkpoints (pages, every few hundred rows,
// pictures before they are decoded, script texts of a million characters
// and more, every 1024 rounds of a script's loops).
//
// check() throws rpt::LimitReached naming what grew:
//   "script values (Memo1: OnBeforePrint): the run's memory limit of 1024 MiB is reached (1031 MiB in use)"
// UI thread only; a check costs a walk over the allocator's free lists.

#include <QString>

namespace rpt::engine {

class MemoryBudget {
public:
    // limitBytes 0 or less: no limit.
    explicit MemoryBudget(qint64 limitBytes);

    // Throws LimitReached when the heap has grown by more than the limit,
    // or would with more bytes added.
    void check(const QString& what, qint64 more = 0) const;
    // Bytes the heap has grown by since the budget began (0 when it shrank).
    qint64 grown() const;
    qint64 limit() const { return m_limit; }

private:
    qint64 m_limit;
    qint64 m_start;
};

}  // namespace rpt::engine
