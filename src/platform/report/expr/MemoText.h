#pragma once
// A memo's text as runs of literal text and expression slots between the
// memo's brackets ("[" and "]" unless ExpressionDelimiters says otherwise):
// "Seite [Page#] von [TotalPages#]" has the literal "Seite ", the slot
// "Page#", the literal " von " and the slot "TotalPages#". Slots nest
// (" [Months[Month]] "), and brackets inside '...' strings and "..." field
// names do not count. An opening bracket without its closing one is
// literal text. O(length).

#include <QString>
#include <vector>

namespace rpt::expr {

struct TextRun {
    bool slot = false;  // an expression (text without its brackets), else literal text
    QString text;
    int offset = 0;  // of the run's first character (the opening bracket of a slot)
};

std::vector<TextRun> splitMemoText(const QString& text, const QString& open = QStringLiteral("["),
                                   const QString& close = QStringLiteral("]"));

}  // namespace rpt::expr
