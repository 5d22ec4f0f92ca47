// Report datasets by user name over ds::DataSet: fields by name and type,
// and the dataset a band or view runs over.

#include "platform/report/data/DatasetRegistry.h"
#include "ReportTestSupport.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/data/DatasetBindings.h"
#include "platform/report/io/ReportLists.h"
#include "platform/report/model/Bands.h"

#include <gtest/gtest.h>

namespace {

using namespace reporttest;
using rpt::DatasetField;

// Returns the table closed, with definitions only, so a test can look at the fields before and
// after Open(). Only the string field is given a size.
std::unique_ptr<ds::MemTable> jobTable()
{
    auto table = std::make_unique<ds::MemTable>();
    table->FieldDefs().Add(QStringLiteral("BelegTyp"), ds::FieldType::String, 1);
    table->FieldDefs().Add(QStringLiteral("BelegNr"), ds::FieldType::Integer);
    table->FieldDefs().Add(QStringLiteral("Datum"), ds::FieldType::DateTime);
    return table;
}

TEST(DatasetRegistry, OffersDatasetsByUserNameWithTheirFields)
{
    auto job = jobTable();
    auto memory = std::make_unique<ds::MemTable>();
    rpt::DatasetRegistry registry;
    // The registry gets plain pointers; the tables stay owned by the test, which may destroy them
    // while they are registered.
    registry.add(QStringLiteral("FR_BELEGdruck_intern"), job.get());
    registry.add(QStringLiteral("Positionen"), memory.get());
    // Names come back in the order of adding and in the spelling they were added with, though
    // find() ignores case.
    EXPECT_EQ(registry.names(), (QStringList{"FR_BELEGdruck_intern", "Positionen"}));

    const rpt::Dataset* found = registry.find(QStringLiteral("fr_belegdruck_INTERN"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->dataSet(), job.get());
    const QList<DatasetField> fields{{QStringLiteral("BelegTyp"), ds::FieldType::String, 1},
                                     {QStringLiteral("BelegNr"), ds::FieldType::Integer, 0},
                                     {QStringLiteral("Datum"), ds::FieldType::DateTime, 0}};
    EXPECT_EQ(found->fields(), fields);  // closed: the definitions
    job->Open();
    EXPECT_EQ(found->fields(), fields);  // open: the fields
    EXPECT_EQ(found->fields()[1].typeName(), ds::FieldTypeName(ds::FieldType::Integer));
    EXPECT_EQ(found->fieldIndex(QStringLiteral("datum")), 2);
    EXPECT_EQ(found->fieldIndex(QStringLiteral("Fehlt")), -1);

    auto other = jobTable();
    // A name that differs only in case is the same entry: the list still has two names, now with
    // the new spelling, and the old table is no longer found.
    registry.add(QStringLiteral("POSITIONEN"), other.get());  // replaces
    EXPECT_EQ(registry.names(), (QStringList{"FR_BELEGdruck_intern", "POSITIONEN"}));
    EXPECT_EQ(registry.find(QStringLiteral("Positionen"))->dataSet(), other.get());
    registry.remove(QStringLiteral("positionen"));
    EXPECT_EQ(registry.find(QStringLiteral("Positionen")), nullptr);

    // The table dies while still registered. The entry found earlier must notice this and report
    // no fields instead of reaching into the destroyed table.
    job.reset();
    EXPECT_FALSE(found->isAvailable());
    EXPECT_TRUE(found->fields().isEmpty());
}

// Resolving takes up to two steps. A DataSetName is looked up in the registry directly; without
// it, the component name in DataSet is first translated to a user name by the report's own list,
// and that name is then looked up.
TEST(DatasetRegistry, BandsFindTheirDatasetByUserNameOrComponent)
{
    auto job = jobTable();
    auto positions = std::make_unique<ds::MemTable>();
    auto customers = std::make_unique<ds::MemTable>();
    rpt::DatasetRegistry registry;
    registry.add(QStringLiteral("FR_BELEGdruck_intern"), job.get());
    registry.add(QStringLiteral("Positionen"), positions.get());
    registry.add(QStringLiteral("Kunden"), customers.get());

    auto v4 = loadFixture(QStringLiteral("v4-lists.fr3"));
    auto* band = v4->findObject(QStringLiteral("Positionen"));
    EXPECT_EQ(registry.forObject(*band, *v4)->dataSet(), positions.get());
    band->removeAttribute("DataSetName");  // the component name alone, mapped through <Datasets>
    // The fixture's list turns frxBeleg into FR_BELEGdruck_intern, under which job is registered.
    band->setAttrText("DataSet", QStringLiteral("frxBeleg"));
    EXPECT_EQ(registry.forObject(*band, *v4)->dataSet(), job.get());
    // A component the list does not hold gives no dataset, even though the registry has three to
    // offer.
    band->setAttrText("DataSet", QStringLiteral("frxUnbekannt"));
    EXPECT_EQ(registry.forObject(*band, *v4), nullptr);
    EXPECT_EQ(registry.forObject(*v4->findObject(QStringLiteral("MasterData2")), *v4), nullptr);  // RowCount only

    auto v3 = loadFixture(QStringLiteral("v3-oldest.fr3"));
    auto* master = v3->findObject(QStringLiteral("MasterData1"));
    master->removeAttribute("DataSetName");  // mapped through the root's PropData
    EXPECT_EQ(registry.forObject(*master, *v3)->dataSet(), customers.get());
    // Views resolve through the same call as bands.
    EXPECT_EQ(registry.forObject(*v3->findObject(QStringLiteral("Memo2")), *v3)->dataSet(), customers.get());
}

// A run resolves each object once and again only after a change: of the
// object's binding, of the report's list, of what the registry offers.
TEST(DatasetRegistry, BindingsFollowChangesOfTheObjectTheListAndTheRegistry)
{
    // The tables are declared before the registry and the bindings, so they are destroyed after
    // them.
    auto job = jobTable();
    auto positions = std::make_unique<ds::MemTable>();
    auto customers = std::make_unique<ds::MemTable>();
    auto others = std::make_unique<ds::MemTable>();
    rpt::DatasetRegistry registry;
    registry.add(QStringLiteral("FR_BELEGdruck_intern"), job.get());
    registry.add(QStringLiteral("Positionen"), positions.get());
    registry.add(QStringLiteral("Kunden"), customers.get());

    auto report = loadFixture(QStringLiteral("v3-oldest.fr3"));
    auto* band = report->findObject(QStringLiteral("MasterData1"));
    band->removeAttribute("DataSetName");
    rpt::DatasetBindings bindings(registry, *report);
    // Asks the bindings anew on every call and turns a missing dataset into nullptr, so each step
    // below can compare plain pointers.
    const auto boundTo = [&]() -> ds::DataSet* {
        const rpt::Dataset* found = bindings.of(*band);
        return found ? found->dataSet() : nullptr;
    };
    EXPECT_EQ(boundTo(), customers.get());  // through the root's PropData
    // Nothing has changed since the last call, so the remembered answer must still hold.
    EXPECT_EQ(boundTo(), customers.get());
    // A change of the object's own attribute: the component name now maps to Positionen.
    band->setAttrText("DataSet", QStringLiteral("frmMain.frxDBPositionen"));
    EXPECT_EQ(boundTo(), positions.get());
    // DataSetName wins over DataSet while both are set; removing it below brings the component
    // name back into force.
    band->setAttrText("DataSetName", QStringLiteral("FR_BELEGdruck_intern"));
    EXPECT_EQ(boundTo(), job.get());
    band->removeAttribute("DataSetName");
    EXPECT_EQ(boundTo(), positions.get());
    // The band stays untouched here; only the report's list changes, and the same component name
    // now leads to Kunden.
    rpt::setReportDatasets(*report, {{QStringLiteral("frmMain.frxDBPositionen"), QStringLiteral("Kunden")}});
    EXPECT_EQ(boundTo(), customers.get());
    // Neither band nor report changes this time. The user name stays the same but stands for
    // another table, so a binding remembered by object and list alone would still return
    // customers.
    registry.add(QStringLiteral("Kunden"), others.get());
    EXPECT_EQ(boundTo(), others.get());
    // Removal has to reach the binding as well, or it would go on handing out a table the registry
    // no longer offers.
    registry.remove(QStringLiteral("Kunden"));
    EXPECT_EQ(boundTo(), nullptr);
}

TEST(DatasetRegistry, OffersConnectionsByNameAndADefault)
{
    // A connection that makes memory tables named after the statement and the database.
    const auto connectionTo = [](const QString& database) {
        rpt::DataConnection connection;
        connection.isConnected = [] { return true; };
        // The database name is captured by copy because the query function runs after connectionTo
        // has returned, when a captured reference to its parameter would dangle.
        connection.createQuery = [database](const QString& sql) -> std::unique_ptr<ds::DataSet> {
            auto table = std::make_unique<ds::MemTable>();
            // The object name records which connection made the table and from which statement, so
            // the checks below can tell the connections apart without a database.
            table->setObjectName(database + ": " + sql);
            return table;
        };
        return connection;
    };
    rpt::DatasetRegistry registry;
    registry.addConnection(QStringLiteral("FIB_Main"), connectionTo(QStringLiteral("firma")));
    registry.addConnection(QStringLiteral("ABS"), connectionTo(QStringLiteral("kasse")));
    EXPECT_EQ(registry.connectionNames(), (QStringList{"FIB_Main", "ABS"}));
    // Having connections is not enough: until a default is named, asking without a name gives
    // nullptr and not the first one added.
    EXPECT_EQ(registry.connection(), nullptr) << "no default named";
    EXPECT_EQ(registry.connection(QStringLiteral("Fehlt")), nullptr);
    EXPECT_EQ(registry.connection(QStringLiteral("fib_main"))->createQuery(QStringLiteral("select 1"))->objectName(),
              "firma: select 1");

    // The default is given by name, and its case does not matter.
    registry.setDefaultConnection(QStringLiteral("abs"));
    EXPECT_EQ(registry.connection(), registry.connection(QStringLiteral("ABS")));
    // Replacing the connection keeps the default in force: asking without a name now reaches the
    // new one and gives "neu: x".
    registry.addConnection(QStringLiteral("abs"), connectionTo(QStringLiteral("neu")));  // replaces
    EXPECT_EQ(registry.connectionNames(), (QStringList{"FIB_Main", "abs"}));
    EXPECT_EQ(registry.connection()->createQuery(QStringLiteral("x"))->objectName(), "neu: x");

    // Removing the default leaves none; the remaining FIB_Main does not take its place.
    registry.removeConnection(QStringLiteral("ABS"));
    EXPECT_EQ(registry.connection(), nullptr);
    EXPECT_EQ(registry.connectionNames(), QStringList{"FIB_Main"});
    registry.clear();
    EXPECT_TRUE(registry.connectionNames().isEmpty());
    EXPECT_EQ(registry.connection(QStringLiteral("FIB_Main")), nullptr);
}

}  // namespace
