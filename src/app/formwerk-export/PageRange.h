#pragma once
// The pages a run writes (--pages): numbers from 1 and ranges separated by
// commas, "1-3,5", "2-" (from 2 to the last page), "7". The pages are
// written in their order, each once, whatever order the text names them in.

#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace exportcmd {

class PageRange {
public:
    // Every page.
    PageRange() = default;
    // Throws std::invalid_argument with a message naming the part that is
    // not a page number or range ("'3-1' runs backwards").
    static PageRange parse(const QString& text);

    bool isAll() const { return m_ranges.empty(); }
    // The pages (from 0) of a report of pageCount pages. Throws
    // std::invalid_argument when a page named is beyond the last one.
    QList<int> resolve(int pageCount) const;

private:
    static constexpr int kToLast = -1;
    std::vector<std::pair<int, int>> m_ranges;  // first and last page from 1; last kToLast for "N-"
    QString m_text;
};

}  // namespace exportcmd
