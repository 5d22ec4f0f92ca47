/*
 * Splits a memo's text in one pass from left to right. splitMemoText finds each opening bracket
 * and asks slotEnd where that slot closes, then continues behind it; the offsets it records count
 * from the start of the whole text.
 */
#include "platform/report/expr/MemoText.h"

namespace rpt::expr {

namespace {

// Index just past the bracket that closes the slot opened at start, or -1.
qsizetype slotEnd(const QString& text, qsizetype start, const QString& open, const QString& close)
{
    int depth = 1;
    qsizetype i = start + open.size();
    while (i < text.size()) {
        const QChar c = text.at(i);
        // A quoted stretch is jumped over whole, so a bracket in it leaves depth alone. A quote
        // without its partner makes the slot count as unclosed.
        if (c == u'\'' || c == u'"') {
            qsizetype quote = text.indexOf(c, i + 1);
            if (quote < 0)
                return -1;
            i = quote + 1;
        } else if (QStringView(text).mid(i).startsWith(close)) {
            i += close.size();
            if (--depth == 0)
                return i;
        } else if (open != close && QStringView(text).mid(i).startsWith(open)) {
            ++depth;
            i += open.size();
        } else {
            ++i;
        }
    }
    return -1;
}

}  // namespace

std::vector<TextRun> splitMemoText(const QString& text, const QString& open, const QString& close)
{
    std::vector<TextRun> runs;
    auto literal = [&](qsizetype from, qsizetype to) {
        if (to <= from)
            return;
        if (!runs.empty() && !runs.back().slot)
            runs.back().text += text.mid(from, to - from);
        else
            runs.push_back({false, text.mid(from, to - from), int(from)});
    };
    qsizetype pos = 0;
    while (pos < text.size() && !open.isEmpty() && !close.isEmpty()) {
        qsizetype start = text.indexOf(open, pos);
        if (start < 0)
            break;
        qsizetype end = slotEnd(text, start, open, close);
        // Stops the search altogether: the rest, later brackets included, becomes literal.
        if (end < 0)
            break;
        literal(pos, start);
        // For "[Page#]" at 0, end is 7 and the length 7 - 0 - 1 - 1 = 5.
        runs.push_back({true, text.mid(start + open.size(), end - start - open.size() - close.size()), int(start)});
        pos = end;
    }
    literal(pos, text.size());
    return runs;
}

}  // namespace rpt::expr
