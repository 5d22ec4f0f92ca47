#include "platform/dataset/CsvTable.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/system/DateTime.h"

#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <vector>

namespace ds {

namespace {

// Written here rather than taken from a library: RFC 4180 quoting is a few
// lines, and the CSV libraries Debian carries are no longer maintained.
class CsvReader {
public:
    CsvReader(const QString& text, QChar separator) : m_text(text), m_separator(separator) {}
    bool atEnd() const { return m_at >= m_text.size(); }
    int line() const { return m_line; }

    // The next line's items; null strings for empty unquoted ones.
    QStringList next()
    {
        QStringList items;
        const int startLine = m_line + 1;
        for (;;) {
            QString item;
            bool quoted = false;
            if (m_at < m_text.size() && m_text[m_at] == u'"') {
                quoted = true;
                for (++m_at;; ++m_at) {
                    if (m_at >= m_text.size())
                        throw Error(
                            QStringLiteral("Zeile %1: ein Anführungszeichen wird nicht geschlossen").arg(startLine));
                    if (m_text[m_at] == u'"') {
                        if (m_at + 1 < m_text.size() && m_text[m_at + 1] == u'"') {
                            item += u'"';
                            ++m_at;
                            continue;
                        }
                        ++m_at;
                        break;
                    }
                    if (m_text[m_at] == u'\n')
                        ++m_line;
                    item += m_text[m_at];
                }
            }
            while (m_at < m_text.size() && m_text[m_at] != m_separator && m_text[m_at] != u'\n')
                item += m_text[m_at++];
            items << (quoted || !item.isEmpty() ? (item.isNull() ? QStringLiteral("") : item) : QString());
            if (m_at >= m_text.size() || m_text[m_at] == u'\n') {
                ++m_at;
                ++m_line;
                return items;
            }
            ++m_at;  // the separator
        }
    }

private:
    const QString& m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 0;
};

FieldType typeOf(QStringView code)
{
    static const struct {
        const char* code;
        FieldType type;
    } kTypes[] = {{"C", FieldType::String},   {"I", FieldType::LargeInt}, {"F", FieldType::Float},
                  {"D", FieldType::DateTime}, {"B", FieldType::Boolean},  {"M", FieldType::Memo}};
    for (const auto& entry : kTypes)
        if (code.compare(QLatin1String(entry.code), Qt::CaseInsensitive) == 0)
            return entry.type;
    return FieldType::Unknown;
}

QVariant valueOf(const QString& text, FieldType type, bool& ok)
{
    ok = true;
    switch (type) {
    case FieldType::LargeInt:
        return text.trimmed().toLongLong(&ok);
    case FieldType::Float: {
        const double value = text.trimmed().toDouble(&ok);
        ok = ok && std::isfinite(value);  // "nan" and "inf" are no amounts
        return value;
    }
    case FieldType::Boolean: {
        const QString word = text.trimmed().toLower();
        ok = word == u"true" || word == u"false" || word == u"1" || word == u"0";
        return word == u"true" || word == u"1";
    }
    case FieldType::DateTime: {
        const QString trimmed = text.trimmed();
        for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd hh:mm", "yyyy-MM-dd hh:mm:ss"}) {
            const QDateTime time = QDateTime::fromString(trimmed, QLatin1String(format));
            if (time.isValid())
                return sys::fromDateTime(time);
        }
        ok = false;
        return {};
    }
    default:
        return text;
    }
}

QChar separatorOf(const QString& header)
{
    const qsizetype end = header.indexOf(u'\n');
    for (QChar c : QStringView(header).left(end < 0 ? header.size() : end))
        if (c == u',' || c == u';' || c == u'\t')
            return c;
    return u',';
}

}  // namespace

// UTF-8 as written; a file that is no valid UTF-8 was written by a Windows
// program in windows-1252 (the suite's character set) and is read as that.
static QString decodeCsv(const QByteArray& bytes)
{
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1252("windows-1252");
    return windows1252.isValid() ? windows1252(body) : QString::fromLatin1(body);
}

void readCsvTable(MemTable& table, const QByteArray& bytes)
{
    QString text = decodeCsv(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    CsvReader reader(text, separatorOf(text));
    const QStringList header = reader.next();
    // The rows are read first: a text field is as long as its longest value,
    // so that no value is cut.
    std::vector<std::pair<int, QStringList>> rows;
    while (!reader.atEnd()) {
        const int line = reader.line() + 1;
        QStringList items = reader.next();
        if (items.size() > header.size())
            throw Error(
                QStringLiteral("Zeile %1: %2 Werte, aber %3 Felder").arg(line).arg(items.size()).arg(header.size()));
        rows.emplace_back(line, std::move(items));
    }
    table.Close();
    table.FieldDefs().Clear();
    QVector<FieldType> types;
    QSet<QString> names;
    for (int column = 0; column < header.size(); ++column) {
        const QString& item = header[column];
        const qsizetype colon = item.lastIndexOf(u':');
        const QString name = (colon < 0 ? item : item.left(colon)).trimmed();
        const FieldType type = colon < 0 ? FieldType::String : typeOf(QStringView(item).mid(colon + 1).trimmed());
        if (name.isEmpty() || type == FieldType::Unknown)
            throw Error(
                QStringLiteral("Zeile 1: '%1' ist kein Feld (Name oder Name:Typ mit C, I, F, D, B, M)").arg(item));
        if (names.contains(name.toUpper()))
            throw Error(QStringLiteral("Zeile 1: das Feld %1 steht zweimal im Kopf").arg(name));
        names.insert(name.toUpper());
        qsizetype longest = 255;
        if (type == FieldType::String)
            for (const auto& row : rows)
                if (column < row.second.size())
                    longest = std::max(longest, row.second[column].size());
        table.FieldDefs().Add(name, type, type == FieldType::String ? int(longest) : 0);
        types << type;
    }
    table.Open();
    for (const auto& [line, items] : rows) {
        table.Append();
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].isNull())
                continue;
            bool ok = false;
            const QVariant value = valueOf(items[i], types[i], ok);
            if (!ok) {
                table.Cancel();
                throw Error(QStringLiteral("Zeile %1, Feld %2: '%3' passt nicht zum Typ %4")
                                .arg(line)
                                .arg(table.FieldDefs().At(i).name, items[i], FieldTypeName(types[i])));
            }
            table.Fields(i)->SetValue(value);
        }
        table.Post();
    }
    table.First();
}


}  // namespace ds
