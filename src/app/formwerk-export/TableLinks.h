#pragma once
// --link DETAIL.FIELDS=MASTER.FIELDS: makes one table of --table the
// detail of another, as the report's master and detail bands expect of their
// datasets. "Positionen.Auftrag=Auftraege.Nr" shows, for each order, the
// positions whose Auftrag equals its Nr; several fields are separated by ';'
// ("Pos.Jahr;Nr=Auftraege.Jahr;Nr"). Throws rpt::Error naming the link when a
// table or field is unknown, the field counts differ, a table gets a second
// master or the links would form a circle.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace ds {
class DataSource;
class ColumnTable;
}  // namespace ds

namespace exportcmd {

using LinkText = std::pair<QString, QString>;  // "DETAIL.FIELDS", "MASTER.FIELDS"

// The data sources that carry the links; they must outlive the tables' use.
std::vector<std::unique_ptr<ds::DataSource>> linkTables(const std::vector<LinkText>& links,
                                                        const std::vector<std::unique_ptr<ds::ColumnTable>>& tables);

}  // namespace exportcmd
