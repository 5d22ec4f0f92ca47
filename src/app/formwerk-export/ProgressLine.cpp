/*
 * Keeps one line of progress on a terminal by going back to its start and writing over it. Both
 * kinds of progress pass through show, which limits the rate; finish closes the line and resets
 * the state, so the next text starts afresh.
 */
#include "ProgressLine.h"

#include <unistd.h>

namespace exportcmd {

ProgressLine::ProgressLine(std::FILE* stream) : m_stream(stream), m_enabled(::isatty(::fileno(stream)) == 1) {}

ProgressLine::~ProgressLine()
{
    finish();
}

void ProgressLine::prepared(const rpt::RunProgress& progress)
{
    show(QStringLiteral("%1: %2, rows: %3")
             .arg(progress.finalPass ? QStringLiteral("pages prepared") : QStringLiteral("counting pages"))
             .arg(progress.pagesPrepared)
             .arg(progress.rows),
         false);
}

void ProgressLine::writing(int page, int pages)
{
    // The last page is shown whatever the rate limit says, so the line does not stop short of the
    // total.
    show(QStringLiteral("writing page %1 of %2").arg(page).arg(pages), page == pages);
}

void ProgressLine::show(const QString& text, bool always)
{
    if (!m_enabled)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A text that comes too soon is dropped, not kept for later. The first one after finish is
    // shown at once.
    if (!always && m_shown && now - m_last < std::chrono::milliseconds(100))
        return;
    m_last = now;
    // Blanks over what is left of a longer line before.
    const QByteArray line = (u'\r' + text.leftJustified(m_width)).toLocal8Bit();
    // The width without padding is enough: after 30 characters, a text of 20 is padded with 10
    // blanks, and the next one has only 20 to cover.
    m_width = text.size();
    std::fputs(line.constData(), m_stream);
    std::fflush(m_stream);
    m_shown = true;
}

void ProgressLine::finish()
{
    if (m_shown) {
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
        // Makes a second call do nothing, so the destructor adds no empty line.
        m_shown = false;
        m_width = 0;
    }
}

}  // namespace exportcmd
