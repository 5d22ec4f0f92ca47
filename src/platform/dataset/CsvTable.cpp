#include "platform/dataset/CsvTable.h"

#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/CsvText.h"
#include "platform/dataset/CsvValues.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <cstring>
#include <optional>

namespace ds {

namespace {

using csv::Encoding;
using csv::Item;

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

// The fields the header defines, or the first thing wrong with it.
struct Header {
    FieldDefList defs;
    QVector<FieldType> types;
    std::optional<Error> error;
};

Header readHeader(const QStringList& items)
{
    Header header;
    QSet<QString> names;
    for (const QString& item : items) {
        const qsizetype colon = item.lastIndexOf(u':');
        const QString name = (colon < 0 ? item : item.left(colon)).trimmed();
        const FieldType type = colon < 0 ? FieldType::String : typeOf(QStringView(item).mid(colon + 1).trimmed());
        if (name.isEmpty() || type == FieldType::Unknown) {
            header.error = Error(
                QStringLiteral("Zeile 1: '%1' ist kein Feld (Name oder Name:Typ mit C, I, F, D, B, M)").arg(item));
            return header;
        }
        if (names.contains(name.toUpper())) {
            header.error = Error(QStringLiteral("Zeile 1: das Feld %1 steht zweimal im Kopf").arg(name));
            return header;
        }
        names.insert(name.toUpper());
        header.defs.Add(name, type, type == FieldType::String ? 255 : 0);
        header.types << type;
    }
    return header;
}

// Rows of lines after the header, converted into a column store. The first
// wrong value is kept, not thrown: a broken line further down is named
// before it, as is a wrong header.
class RowReader {
public:
    RowReader(const Header& header, Encoding encoding, qsizetype rowsAtMost)
        : m_header(header), m_encoding(encoding), m_store(std::make_shared<ColumnStore>(header.types)),
          m_longest(header.types.size(), 0)
    {
        m_store->Reserve(rowsAtMost);
    }

    void item(int line, int column, const Item& item)
    {
        if (m_failure || column >= m_header.types.size())
            return;
        if (item.null) {
            m_store->AppendNull(column);
            return;
        }
        const FieldType type = m_header.types[column];
        if (!csv::appendValue(*m_store, column, type, item.bytes, m_encoding, m_text)) {
            const QString text = csv::decode(item.bytes, m_encoding);
            m_failure =
                Error(type == FieldType::String || type == FieldType::Memo
                          ? QStringLiteral("Zeile %1, Feld %2: die Texte der Spalte sind zusammen länger als 4 GiB")
                                .arg(line)
                                .arg(m_header.defs.At(column).name)
                          : QStringLiteral("Zeile %1, Feld %2: '%3' passt nicht zum Typ %4")
                                .arg(line)
                                .arg(m_header.defs.At(column).name, text, FieldTypeName(type)));
            return;
        }
        if (type == FieldType::String && item.bytes.size() > m_longest[column])
            m_longest[column] = std::max(m_longest[column], csv::decodedLength(item.bytes, m_encoding));
    }

    // Ends a line of count items: the columns it lacks are null.
    void endRow(int count)
    {
        if (m_failure)
            return;
        for (int column = count; column < m_header.types.size(); ++column)
            m_store->AppendNull(column);
        m_store->EndRow();
    }

    // Room for the texts of the whole file, judged by the part read: the
    // columns then grow once instead of doubling (and copying) many times.
    void reserveText(double scale)
    {
        for (int column = 0; column < m_header.types.size(); ++column)
            if (const qsizetype size = m_store->TextSize(column); size > 0)
                m_store->ReserveText(column, qsizetype(double(size) * scale * 1.1));
    }

    const std::optional<Error>& failure() const { return m_failure; }
    std::shared_ptr<ColumnStore> store() const { return m_store; }
    // The size of each text field: its longest value, at least 255.
    qsizetype longest(int column) const { return std::max<qsizetype>(255, m_longest[column]); }

private:
    const Header& m_header;
    Encoding m_encoding;
    std::shared_ptr<ColumnStore> m_store;
    QVector<qsizetype> m_longest;
    std::string m_text;  // scratch for transcoding
    std::optional<Error> m_failure;
};

// The lines after which the texts' room is judged.
constexpr int kSampleLines = 4096;

qsizetype countLines(QByteArrayView text)
{
    qsizetype lines = 1;
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr; ++p)
        ++lines;
    return lines;
}

}  // namespace

void readCsvTable(ColumnTable& table, QByteArrayView bytes)
{
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    // UTF-8 as written; a file that is no valid UTF-8 was written by a Windows
    // program in windows-1252 (the suite's character set) and is read as that.
    const Encoding encoding = csv::isValidUtf8(body) ? Encoding::Utf8 : Encoding::Windows1252;
    csv::RecordScanner scanner(body);
    QStringList headerItems;
    scanner.next(
        [&](int, const Item& item) { headerItems << (item.null ? QString() : csv::decode(item.bytes, encoding)); });
    const Header header = readHeader(headerItems);
    RowReader rows(header, encoding, header.error ? 0 : countLines(body));
    const auto fieldCount = headerItems.size();
    for (int read = 1; !scanner.atEnd(); ++read) {
        const int line = scanner.line() + 1;
        const int count = scanner.next([&](int column, const Item& item) {
            if (!header.error)
                rows.item(line, column, item);
        });
        if (count > fieldCount)
            throw Error(QStringLiteral("Zeile %1: %2 Werte, aber %3 Felder").arg(line).arg(count).arg(fieldCount));
        if (!header.error)
            rows.endRow(count);
        if (read == kSampleLines)
            rows.reserveText(double(scanner.size()) / double(std::max<qsizetype>(scanner.consumed(), 1)));
    }
    if (header.error)
        throw *header.error;
    if (rows.failure())
        throw *rows.failure();

    table.Close();
    table.FieldDefs().Clear();
    for (int column = 0; column < header.defs.Count(); ++column) {
        const FieldDef& def = header.defs.At(column);
        table.FieldDefs().Add(def.name, def.type, def.type == FieldType::String ? int(rows.longest(column)) : 0);
    }
    table.SetRows(rows.store());
    table.Open();
}

void readCsvFile(ColumnTable& table, QFile& file)
{
    if (uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        const auto unmap = qScopeGuard([&] { file.unmap(mapped); });
        readCsvTable(table, QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()));
        return;
    }
    readCsvTable(table, file.readAll());
}

}  // namespace ds
