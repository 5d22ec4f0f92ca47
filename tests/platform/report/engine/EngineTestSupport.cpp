/*
 * Builds the two inputs of a test run, in-memory tables and layout XML, runs the report over them
 * and turns prepared pages into plain strings that a test can compare. A test usually wraps its
 * page XML with layout, passes it to run together with its tables, and then reads the pages of the
 * returned Result through the text helpers. The tables go in as raw pointers, so the caller keeps
 * them alive during the run.
 */
#include "EngineTestSupport.h"

#include "platform/report/Error.h"
#include "platform/report/io/ReportReader.h"

#include <map>

namespace enginetest {

std::unique_ptr<ds::MemTable> table(const QStringList& columns, const QList<QVariantList>& rows)
{
    auto t = std::make_unique<ds::MemTable>();
    for (const QString& column : columns) {
        const QString name = column.section(u':', 0, 0);
        const QString typeText = column.section(u':', 1, 1);
        // Only the first letter of the type counts, and it is case-sensitive. "Nr:I" gives an
        // Integer field; "Nr" alone or an unknown letter gives a String.
        const QChar type = typeText.isEmpty() ? QChar(u'S') : typeText.at(0);
        ds::FieldType fieldType = ds::FieldType::String;
        if (type == u'I')
            fieldType = ds::FieldType::Integer;
        else if (type == u'F')
            fieldType = ds::FieldType::Float;
        else if (type == u'D')
            fieldType = ds::FieldType::Date;
        else if (type == u'B')
            fieldType = ds::FieldType::Boolean;
        else if (type == u'M')
            fieldType = ds::FieldType::Memo;
        t->FieldDefs().Add(name, fieldType, fieldType == ds::FieldType::String ? 60 : 0);
    }
    t->Open();
    for (const QVariantList& row : rows) {
        t->Append();
        // Surplus values are ignored, and a short row leaves its remaining fields unset.
        for (int i = 0; i < row.size() && i < t->FieldCount(); ++i)
            t->Fields(i)->SetValue(row[i]);
        t->Post();
    }
    t->First();
    return t;
}

QByteArray escaped(QByteArray text)
{
    // The ampersand goes first: replaced later, it would turn the "&#60;" made from "<" into
    // "&amp;#60;". Line breaks become character references because an XML parser normalises raw
    // ones in attributes to spaces.
    return text.replace("&", "&amp;")
        .replace("\"", "&#34;")
        .replace("<", "&#60;")
        .replace(">", "&#62;")
        .replace("\n", "&#13;&#10;");
}

QByteArray layout(const QByteArray& pages, const QByteArray& script, const QByteArray& rootAttributes)
{
    // Script and attributes are inserted as they stand, so the script must already be escaped.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.0\" ScriptLanguage=\"PascalScript\" "
           "ScriptText.Text=\"" +
           script + "\" " + rootAttributes + ">\n" + pages + "\n</TfrxReport>\n";
}

std::unique_ptr<Result> run(const QByteArray& xml, const QList<QPair<QString, ds::DataSet*>>& tables,
                            const rpt::RunOptions& options)
{
    auto result = std::make_unique<Result>();
    result->report = std::make_unique<rpt::Report>();
    // Reading happens outside the try block, so an exception from a malformed layout reaches the
    // caller instead of Result::error.
    rpt::readReport(*result->report, xml, QStringLiteral("test.fr3"));
    rpt::DatasetRegistry registry;
    for (const auto& [name, set] : tables)
        registry.add(name, set);
    rpt::ReportRunner runner(*result->report, registry);
    try {
        runner.prepare(result->pages, options);
    } catch (const rpt::Error& e) {
        result->error = e.text();
    }
    // Collected after a failed run too, so a test can check the error and the warnings together.
    result->warnings = runner.warnings();
    return result;
}

QStringList pageLines(const rpt::PreparedPage& page)
{
    std::map<int, std::vector<std::pair<float, QString>>> rows;
    for (const rpt::DisplayItem& item : page.items)
        if (item.kind == rpt::ItemKind::Text)
            rows[qRound(item.y)].push_back({item.x, page.text(item).toString()});
    QStringList lines;
    for (auto& [y, items] : rows) {
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList parts;
        for (const auto& [x, text] : items)
            parts << text;
        lines << parts.join(QStringLiteral(" | "));
    }
    return lines;
}

QString pageText(const rpt::PreparedPage& page)
{
    return pageLines(page).join(u'\n');
}

QStringList texts(const rpt::PreparedPage& page)
{
    QStringList out;
    for (const rpt::DisplayItem& item : page.items)
        if (item.kind == rpt::ItemKind::Text)
            out << page.text(item).toString();
    return out;
}

const rpt::DisplayItem* findText(const rpt::PreparedPage& page, const QString& text)
{
    // The result points into page.items, so it is valid only while the page lives and its items
    // stay unchanged.
    for (const rpt::DisplayItem& item : page.items)
        if (item.kind == rpt::ItemKind::Text && page.text(item) == text)
            return &item;
    return nullptr;
}

}  // namespace enginetest
