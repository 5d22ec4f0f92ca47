/*
 * Cuts the run of characters isBlank accepts off either or both ends of a text; a text of blanks
 * alone comes back empty.
 */
#include "platform/system/Blanks.h"

namespace sys {

QString trimBlanksLeft(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    return text.mid(first);
}

QString trimBlanksRight(const QString& text)
{
    qsizetype last = text.size();
    while (last > 0 && isBlank(text[last - 1]))
        --last;
    return text.left(last);
}

QString trimBlanks(const QString& text)
{
    return trimBlanksRight(trimBlanksLeft(text));
}

}  // namespace sys
