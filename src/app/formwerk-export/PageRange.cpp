/*
 * Reads the text of --pages into pairs of first and last page, and later turns the pairs into page
 * indexes once the page count is known. Errors of form are thrown by parse, pages beyond the end
 * by resolve, both as std::invalid_argument quoting the text as given.
 */
#include "PageRange.h"

#include <stdexcept>

namespace exportcmd {

namespace {

[[noreturn]] void refuse(const QString& text, const QString& reason)
{
    throw std::invalid_argument(QStringLiteral("--pages %1: %2").arg(text, reason).toStdString());
}

int pageNumber(const QString& text, const QString& part, const QString& whole)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    // Refusing numbers below 1 also keeps kToLast (-1) from coming out of the text: "1--1" fails
    // here. Empty parts, as in "1,,2" or "-3", fail as well.
    if (!ok || number < 1)
        refuse(whole, QStringLiteral("'%1' is not a page number or range").arg(part));
    return number;
}

}  // namespace

PageRange PageRange::parse(const QString& text)
{
    PageRange range;
    range.m_text = text;
    if (text.trimmed().isEmpty())
        refuse(text, QStringLiteral("no pages named"));
    for (const QString& part : text.split(u',')) {
        const qsizetype dash = part.indexOf(u'-');
        if (dash < 0) {
            const int page = pageNumber(part, part, text);
            range.m_ranges.emplace_back(page, page);
            continue;
        }
        const int first = pageNumber(part.left(dash), part, text);
        const QString rest = part.mid(dash + 1);
        // Nothing after the dash leaves the range open: "2-" is stored as 2 and kToLast.
        const int last = rest.trimmed().isEmpty() ? kToLast : pageNumber(rest, part, text);
        if (last != kToLast && last < first)
            refuse(text, QStringLiteral("'%1' runs backwards").arg(part));
        range.m_ranges.emplace_back(first, last);
    }
    return range;
}

QList<int> PageRange::resolve(int pageCount) const
{
    // One flag per page drops duplicates and restores page order: "5,1-3,2" on 6 pages sets flags
    // 0, 1, 2 and 4. Without ranges every flag starts set.
    std::vector<bool> chosen(size_t(pageCount), isAll());
    for (auto [first, last] : m_ranges) {
        // An open range passes the second test, as kToLast is negative; "4-" on 3 pages is refused
        // by its first page.
        if (first > pageCount || last > pageCount)
            refuse(m_text, QStringLiteral("the report has %1 page%2").arg(pageCount).arg(pageCount == 1 ? "" : "s"));
        for (int page = first; page <= (last == kToLast ? pageCount : last); ++page)
            chosen[size_t(page - 1)] = true;
    }
    QList<int> pages;
    for (int index = 0; index < pageCount; ++index)
        if (chosen[size_t(index)])
            pages << index;
    return pages;
}

}  // namespace exportcmd
