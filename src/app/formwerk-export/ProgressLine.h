#pragma once
// The progress of a run on standard error, one line rewritten in place,
// only when standard error is a terminal (quiet in batch and server use):
// "counting pages: 12, rows: 3400" in the first of two passes, then
// "pages prepared: 12, rows: 3400" and "writing page 7 of 12". At most ten
// updates a second. finish() ends the line so that messages after it start
// at the left; the destructor does it too.

#include "platform/report/engine/RunOptions.h"

#include <QString>
#include <chrono>
#include <cstdio>

namespace exportcmd {

class ProgressLine {
public:
    explicit ProgressLine(std::FILE* stream = stderr);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool enabled() const { return m_enabled; }
    void prepared(const rpt::RunProgress& progress);
    void writing(int page, int pages);
    void finish();

private:
    void show(const QString& text, bool always);

    std::FILE* m_stream;
    bool m_enabled;
    bool m_shown = false;
    qsizetype m_width = 0;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace exportcmd
