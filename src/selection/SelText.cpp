/*
 * Folds, compares and trims text by fixed ASCII rules, independent of the locale; the comparisons
 * fold both sides character by character and make no upper-cased copies.
 */
#include "selection/SelText.h"

namespace {

char16_t foldAscii(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') ? char16_t(ch - (u'a' - u'A')) : ch;
}

}  // namespace

QString AsciiUpperCase(const QString& text)
{
    QString result = text;
    for (QChar& ch : result)
        ch = QChar(foldAscii(ch.unicode()));
    return result;
}

bool AsciiSameText(const QString& a, const QString& b)
{
    // With equal lengths, a matching prefix is the whole text.
    return a.size() == b.size() && AsciiStartsText(a, b);
}

bool AsciiStartsText(const QString& text, const QString& prefix)
{
    // Keeps the index below within the text; an empty prefix matches any text.
    if (prefix.size() > text.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (foldAscii(text[i].unicode()) != foldAscii(prefix[i].unicode()))
            return false;
    }
    return true;
}

QString TrimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // For a text of blanks only, begin reaches end and the result is empty.
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}
