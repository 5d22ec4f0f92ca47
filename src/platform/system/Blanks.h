#pragma once
// Blanks as the classic runtime's Trim sees them: the space and every
// control character (code 32 and below). QString::trimmed differs: it keeps
// most control characters and removes Unicode spaces.

#include <QString>

namespace sys {

inline bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

QString trimBlanks(const QString& text);
QString trimBlanksLeft(const QString& text);
QString trimBlanksRight(const QString& text);

}  // namespace sys
