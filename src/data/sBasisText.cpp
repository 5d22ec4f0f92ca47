// Text and list helpers: splitting, items by position and by name.
#include "data/sBasis.h"

#include "platform/system/Blanks.h"

namespace {

const QChar kQuote = QLatin1Char('"');

// A double-quoted item starting at i (on the quote); "" inside is one quote.
// An unclosed quote runs to the end. i ends behind the closing quote.
QString quotedItem(const QString& text, qsizetype& i)
{
    QString item;
    ++i;
    while (i < text.size()) {
        if (text[i] == kQuote) {
            if (i + 1 < text.size() && text[i + 1] == kQuote) {
                item += kQuote;
                i += 2;
                continue;
            }
            ++i;
            return item;
        }
        item += text[i++];
    }
    return item;
}

}  // namespace

QString RepeatChar(QChar ch, int count)
{
    return count > 0 ? QString(count, ch) : QString();
}

// Each round reads one item and then steps over at most one separator. "A;;B" therefore gives "A",
// an empty item and "B", since the second round starts on a separator and takes nothing before it.
void SplitText(const QString& text, QStringList& list, QChar separator, bool trimmed)
{
    list.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (trimmed) {
            while (i < n && sys::isBlank(text[i]))
                ++i;
            if (i >= n)
                break;
        }
        // A quote counts only at the start of an item: A"B;C" is split at the ";" into A"B and C".
        if (text[i] == kQuote) {
            list.append(quotedItem(text, i));
        } else {
            const qsizetype start = i;
            // With trimmed, "A B;C" gives three items, because the blank ends "A" and the next
            // round starts at "B"; without it the items are "A B" and "C".
            while (i < n && text[i] != separator && !(trimmed && sys::isBlank(text[i])))
                ++i;
            list.append(text.mid(start, i - start));
        }
        if (trimmed)
            while (i < n && sys::isBlank(text[i]))
                ++i;
        // The separator is optional here: text directly behind a closing quote starts the next
        // item, so "A"B gives A and B.
        if (i < n && text[i] == separator)
            ++i;
    }
}

QString TextItem(const QString& text, int index, QChar separator, bool trimmed)
{
    if (index < 0)
        return QString();
    QStringList items;
    SplitText(text, items, separator, trimmed);
    return index < items.size() ? items[index] : QString();
}

void SplitQuoted(const QString& text, QChar separator, QStringList& list, bool keepQuotes)
{
    list.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && sys::isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        if (text[i] == kQuote) {
            QString item = quotedItem(text, i);
            // quotedItem has already turned doubled quotes into single ones, so they are doubled
            // again before the outer pair goes back on. An item whose closing quote was absent
            // comes out closed.
            if (keepQuotes)
                item = kQuote + QString(item).replace(kQuote, QStringLiteral("\"\"")) + kQuote;
            list.append(item);
        } else {
            const qsizetype start = i;
            // Unlike in SplitText, a blank does not end the item, but a character below 32 does.
            // Blanks before the separator stay in it: "A ;B" gives "A " and "B".
            while (i < n && text[i] != separator && text[i].unicode() >= 32)
                ++i;
            list.append(text.mid(start, i - start));
        }
        skipBlanks();
        if (i < n && text[i] == separator) {
            ++i;
            // Skipping here lets the next round start on an item, and "A; " ends without adding an
            // empty one.
            skipBlanks();
        }
    }
}

QString TextBefore(const QString& text, QChar ch)
{
    // Both this and TextAfter cut at the first ch: "A=B=C" gives "A" and "B=C". Without ch the
    // whole text counts as before it and nothing as after it.
    qsizetype i = text.indexOf(ch);
    return i < 0 ? text : text.left(i);
}

QString TextAfter(const QString& text, QChar ch)
{
    qsizetype i = text.indexOf(ch);
    return i < 0 ? QString() : text.mid(i + 1);
}

QVariant ArrayItem(const QVariant& values, int index)
{
    QVariant item = values;
    if (values.typeId() == QMetaType::QVariantList || values.typeId() == QMetaType::QStringList) {
        const QVariantList list = values.toList();
        item = index >= 0 && index < list.size() ? list[index] : QVariant(QString(""));
    }
    // This also covers an empty element inside a list, so the caller gets a valid variant in every
    // case.
    if (!item.isValid() || item.isNull())
        return QVariant(QString(""));
    return item;
}

QVariant NamedItem(const QVariant& values, const QString& name, const QString& names)
{
    const bool namesGiven = !names.isEmpty();
    QStringList list;
    // Both sides are upper-cased because indexOf compares exactly. When a name occurs twice, the
    // first one counts.
    SplitText((namesGiven ? names : ArrayItem(values, 0).toString()).toUpper(), list, QLatin1Char(';'), true);
    const qsizetype i = list.indexOf(name.toUpper());
    if (i < 0)
        return QVariant(QString(""));
    // Names held in element 0 push the values back by one: in ("A;B", 5, 7) the name "b" has
    // position 1 and its value 7 is element 2. With names given apart, (5, 7) is read at 1. A name
    // without a matching value gives empty text through ArrayItem.
    return ArrayItem(values, int(namesGiven ? i : i + 1));
}
