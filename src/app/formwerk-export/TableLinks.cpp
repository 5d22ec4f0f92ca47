/*
 * Turns the link texts into data sources that tie a detail table to its master. Both sides of a
 * link are first resolved to a table and its fields, then the pair is checked against the links
 * accepted before it, and only after that are the detail table's properties set.
 */
#include "TableLinks.h"

#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/DataSource.h"
#include "platform/report/Error.h"

#include <QHash>

namespace exportcmd {

namespace {

struct LinkSide {
    ds::ColumnTable* table = nullptr;
    QStringList fields;
};

LinkSide side(const QString& text, const QString& link, const std::vector<std::unique_ptr<ds::ColumnTable>>& tables)
{
    // The first dot ends the table name, so "A.B.C" means table A and field "B.C".
    const qsizetype dot = text.indexOf(u'.');
    // Covers a missing dot (-1), an empty table name (0) and an empty field list.
    if (dot <= 0 || dot + 1 == text.size())
        throw rpt::Error(QStringLiteral("--link %1: '%2' is not TABLE.FIELD").arg(link, text));
    LinkSide result;
    const QString name = text.left(dot);
    for (const auto& table : tables)
        if (table->objectName().compare(name, Qt::CaseInsensitive) == 0)
            result.table = table.get();
    if (!result.table)
        throw rpt::Error(QStringLiteral("--link %1: no --table is named %2").arg(link, name));
    // Empty parts are kept, so a trailing ";" adds an empty name that is looked up like the
    // others.
    result.fields = text.mid(dot + 1).split(u';');
    for (const QString& field : result.fields)
        if (!result.table->FindField(field))
            throw rpt::Error(QStringLiteral("--link %1: the table %2 has no field '%3'").arg(link, name, field));
    return result;
}

}  // namespace

std::vector<std::unique_ptr<ds::DataSource>> linkTables(const std::vector<LinkText>& links,
                                                        const std::vector<std::unique_ptr<ds::ColumnTable>>& tables)
{
    std::vector<std::unique_ptr<ds::DataSource>> sources;
    // Maps a detail to its master. A table has at most one entry, so going upwards follows a
    // single path.
    QHash<ds::ColumnTable*, ds::ColumnTable*> masterOf;
    for (const auto& [detailText, masterText] : links) {
        const QString link = detailText + u'=' + masterText;
        const LinkSide detail = side(detailText, link, tables);
        const LinkSide master = side(masterText, link, tables);
        if (detail.fields.size() != master.fields.size())
            throw rpt::Error(QStringLiteral("--link %1: the two sides name a different number of fields").arg(link));
        if (detail.table == master.table)
            throw rpt::Error(QStringLiteral("--link %1: a table cannot be its own master").arg(link));
        if (masterOf.contains(detail.table))
            throw rpt::Error(
                QStringLiteral("--link %1: the table %2 already has a master").arg(link, detail.table->objectName()));
        // Climbs from the new master until value() gives null for a table without a master. It
        // ends because the accepted links hold no circle. After A=B and B=C, the link C=A climbs
        // A, B, C and is refused.
        for (ds::ColumnTable* up = master.table; up; up = masterOf.value(up))
            if (up == detail.table)
                throw rpt::Error(QStringLiteral("--link %1: the links form a circle").arg(link));
        masterOf.insert(detail.table, master.table);
        auto source = std::make_unique<ds::DataSource>();
        source->SetDataSet(master.table);
        detail.table->SetMasterSource(source.get());
        detail.table->SetMasterFields(master.fields.join(u';'));
        detail.table->SetDetailFields(detail.fields.join(u';'));
        // Moving the pointer leaves the source at its address, which the detail table was given
        // above.
        sources.push_back(std::move(source));
    }
    return sources;
}

}  // namespace exportcmd
