/*
 * Reads and writes a report's dataset and variable lists, which sit either in child elements of
 * the root or inside its PropData stream. The child element has priority: when it exists, even
 * empty, the stream is not consulted. setReportDatasets writes to the place where the list was
 * found and creates an element when there is none. Reading from the stream decodes it anew on each
 * call, so damaged PropData raises an Error there.
 */
#include "platform/report/io/ReportLists.h"

#include "platform/report/io/PropData.h"
#include "platform/report/model/ClassRegistry.h"
#include "platform/report/model/Hex.h"

namespace rpt {

namespace {

using propdata::Stream;
using propdata::Value;

// The root's PropData stream, or nothing when it has none.
std::optional<Stream> rootStream(const Component& object)
{
    // Absent or blank PropData counts as no stream, while text that is present but unreadable is
    // an error. Both kinds of failure are reported at the PropData attribute, so the user can find
    // it in the file.
    const QByteArray* raw = object.attributes().find("PropData");
    if (!raw || raw->trimmed().isEmpty())
        return std::nullopt;
    qsizetype bad = 0;
    auto blob = hex::decode(raw->trimmed(), &bad);
    if (!blob)
        throw Error(QStringLiteral("not hexadecimal at character %1").arg(bad + 1),
                    object.errorPlace(QStringLiteral("PropData")));
    try {
        return propdata::decode(*blob);
    } catch (const propdata::PropDataError& e) {
        throw Error(e.message(), object.errorPlace(QStringLiteral("PropData")));
    }
}

QString textOf(const propdata::CollectionItem& item, const char* name)
{
    const Value* v = propdata::findIn(item, name);
    return v ? v->text() : QString();
}

// Returns a separate list of pointers, so a caller can delete the items while looping over it. A
// null list gives no items.
QList<Component*> itemsOf(const Component* list)
{
    QList<Component*> items;
    if (list)
        for (Component* child : list->childComponents())
            if (child->elementName() == "item")
                items.push_back(child);
    return items;
}

// A new collection item with DataSet and DataSetName of the kinds the
// stream's items used (an identifier and a string by default).
propdata::CollectionItem datasetItem(const DatasetLink& link, const propdata::Value& existing)
{
    // Follows the first existing item so the stream keeps its style. If that item stored DataSet
    // as a String, new ones go through textValue(), which chooses the string kind by content; with
    // no item or no DataSet in it, an identifier is used.
    propdata::ValueType nameType = propdata::ValueType::Ident;
    if (!existing.items.empty())
        if (const Value* first = propdata::findIn(existing.items.front(), "DataSet"))
            nameType = first->type;
    propdata::CollectionItem item;
    Value dataSet = nameType == propdata::ValueType::Ident ? Value::identifier(link.dataSet.toUtf8())
                                                           : Value::textValue(link.dataSet);
    item.properties.push_back({"DataSet", dataSet});
    item.properties.push_back({"DataSetName", Value::textValue(link.dataSetName)});
    return item;
}

}  // namespace

QList<DatasetLink> reportDatasets(const Report& report)
{
    QList<DatasetLink> result;
    if (const Component* list = report.listElement("Datasets")) {
        for (Component* item : itemsOf(list))
            result.push_back({item->attrText("DataSet"), item->attrText("DataSetName")});
        return result;
    }
    std::optional<Stream> stream = rootStream(report);
    const Value* datasets = stream ? stream->find("Datasets") : nullptr;
    if (datasets)
        for (const auto& item : datasets->items)
            result.push_back({textOf(item, "DataSet"), textOf(item, "DataSetName")});
    return result;
}

void setReportDatasets(Report& report, const QList<DatasetLink>& datasets)
{
    Component* list = report.listElement("Datasets");
    // Decoding may throw, and it happens before anything is changed, so the report is then left as
    // it was.
    std::optional<Stream> stream = list ? std::nullopt : rootStream(report);
    Value* inStream = stream ? stream->find("Datasets") : nullptr;
    if (inStream) {
        // A copy is needed because the items are cleared next, while datasetItem() still looks at
        // the first old one.
        const Value existing = *inStream;
        inStream->items.clear();
        for (const DatasetLink& link : datasets)
            inStream->items.push_back(datasetItem(link, existing));
        // The whole stream is encoded again; its other properties come out as they were read.
        report.setRawAttribute("PropData", hex::encode(propdata::encode(*stream)));
        return;
    }
    if (!list) {
        list = ClassRegistry::global().create("Datasets");
        list->setParent(&report);
    }
    // The old items are removed first, so the list ends up holding exactly the given datasets in
    // their order.
    for (Component* item : itemsOf(list))
        delete item;
    for (const DatasetLink& link : datasets) {
        Component* item = ClassRegistry::global().create("item");
        item->setParent(list);
        item->setAttrText("DataSet", link.dataSet);
        item->setAttrText("DataSetName", link.dataSetName);
    }
}

QList<ReportVariable> reportVariables(const Report& report)
{
    QList<std::pair<QString, QString>> entries;
    if (const Component* list = report.listElement("Variables")) {
        for (Component* item : itemsOf(list))
            entries.push_back({item->attrText("Name"), item->attrText("Value")});
    } else if (std::optional<Stream> stream = rootStream(report)) {
        if (const Value* variables = stream->find("Variables"))
            for (const auto& item : variables->items)
                entries.push_back({textOf(item, "Name"), textOf(item, "Value")});
    }
    QList<ReportVariable> result;
    QString category;
    for (const auto& [name, value] : entries) {
        // A leading space marks a category heading, not a variable, and it applies to the entries
        // after it. The names " Sales" and "Total" give one variable Total in category Sales.
        // Entries before the first heading have an empty category.
        if (name.startsWith(u' ')) {
            category = name.mid(1);
            continue;
        }
        result.push_back({category, name, value});
    }
    return result;
}

QString datasetUserName(const QList<DatasetLink>& datasets, const QString& componentName)
{
    // The part after the last dot. Without a dot lastIndexOf gives -1, so mid(0) keeps the whole
    // name.
    auto shortName = [](const QString& name) { return name.mid(name.lastIndexOf(u'.') + 1); };
    // Full names are tried over the entire list before short ones, so an exact match further down
    // beats an earlier one that agrees only after the dot. Looking for Main.Orders finds a link to
    // Orders only when no link has the full name.
    for (const DatasetLink& link : datasets)
        if (link.dataSet.compare(componentName, Qt::CaseInsensitive) == 0)
            return link.dataSetName;
    for (const DatasetLink& link : datasets)
        if (shortName(link.dataSet).compare(shortName(componentName), Qt::CaseInsensitive) == 0)
            return link.dataSetName;
    return {};
}

}  // namespace rpt
