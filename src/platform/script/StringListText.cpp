/*
 * Turns a list of entries into one delimited text and back, and cuts Name=Value lines at their
 * first '='. Writing quotes an entry where reading would otherwise cut it or misread its quote
 * characters, so both directions have to be given the same format. The name and value functions
 * share one search for the separator, and nothing here keeps state between calls.
 */
#include "platform/script/StringListText.h"

#include "platform/script/Errors.h"

namespace ps::lists {

namespace {

// Blanks and control characters: separators of entries unless strict.
bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

QString quoted(const QString& entry, QChar quote)
{
    QString result(quote);
    for (QChar c : entry) {
        result += c;
        if (c == quote)
            result += quote;
    }
    result += quote;
    return result;
}

// An empty entry gets no quotes here: two delimiters in a row already read back as an empty entry.
bool needsQuotes(const QString& entry, const DelimitedFormat& format)
{
    for (QChar c : entry)
        if (c == format.delimiter || c == format.quoteChar || (!format.strict && isBlank(c)))
            return true;
    return false;
}

// The quoted entry starting at text[i] (a quote character); i ends after
// the closing quote, or at the end of a text without one.
QString readQuoted(const QString& text, qsizetype& i, QChar quote)
{
    QString entry;
    const qsizetype n = text.size();
    for (++i; i < n; ++i) {
        if (text.at(i) != quote) {
            entry += text.at(i);
            continue;
        }
        // A doubled quote character stands for one: "a""b" is read as a"b.
        if (i + 1 < n && text.at(i + 1) == quote) {
            entry += quote;
            ++i;
            continue;
        }
        ++i;
        break;
    }
    return entry;
}

}  // namespace

QString delimitedText(const QStringList& entries, const DelimitedFormat& format)
{
    // Without the quotes the text would be empty, which splitDelimited() reads as a list of no
    // entries.
    if (entries.size() == 1 && entries.front().isEmpty())
        return QString(2, format.quoteChar);
    QString text;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += format.delimiter;
        text += needsQuotes(entries[i], format) ? quoted(entries[i], format.quoteChar) : entries[i];
    }
    return text;
}

QStringList splitDelimited(const QString& text, const DelimitedFormat& format, qint64 maxEntries)
{
    QStringList entries;
    auto add = [&](const QString& entry) {
        if (entries.size() >= maxEntries)
            throw RuntimeError(QStringLiteral("List too long: more than %1 lines").arg(maxEntries));
        entries.append(entry);
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (!format.strict && i < n && isBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        // A closing quote ends the entry even without a delimiter after it: "a"b gives the entries
        // a and b.
        if (text.at(i) == format.quoteChar) {
            add(readQuoted(text, i, format.quoteChar));
        } else {
            // At a delimiter the entry has no characters: a,,b gives a, an empty entry and b. The
            // delimiter itself is passed below, so i still moves on.
            const qsizetype start = i;
            while (i < n && text.at(i) != format.delimiter && (format.strict || !isBlank(text.at(i))))
                ++i;
            add(text.mid(start, i - start));
        }
        skipBlanks();
        if (i < n && text.at(i) == format.delimiter) {
            ++i;
            if (i == n)
                add(QString());
            skipBlanks();
        }
    }
    return entries;
}

qsizetype separatorOf(const QString& line)
{
    return line.indexOf(u'=');
}

QString nameOf(const QString& line)
{
    const qsizetype at = separatorOf(line);
    return at < 0 ? QString() : line.left(at);
}

QString valueOf(const QString& line)
{
    // Later '=' stay in the value: a=b=c gives b=c.
    const qsizetype at = separatorOf(line);
    return at < 0 ? QString() : line.mid(at + 1);
}

}  // namespace ps::lists
