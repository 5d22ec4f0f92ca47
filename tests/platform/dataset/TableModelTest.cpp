#include "platform/dataset/TableModel.h"
#include "TestTables.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QIcon>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace ds;
using dstest::People;

namespace {

struct Grid {
    std::unique_ptr<MemTable> table = People({{1, "Meier", "Lahr"}, {2, "Huber", "Kehl"}, {3, "Abele", "Lahr"}});
    DataSource source;
    TableModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    Grid()
    {
        source.SetDataSet(table.get());
        model.SetDataSource(&source);
    }
    QString Cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role).toString();
    }
    QStringList Column(int column) const
    {
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row)
            cells << Cell(row, column);
        return cells;
    }
};

TEST(TableModel, ShowsEveryRecordAndVisibleField)
{
    Grid g;
    EXPECT_EQ(g.model.rowCount(), 3);
    EXPECT_EQ(g.model.columnCount(), 3);
    EXPECT_EQ(g.model.headerData(1, Qt::Horizontal).toString(), "NAME");
    EXPECT_EQ(g.Column(1), QStringList({"Meier", "Huber", "Abele"}));
    auto alignment = g.model.data(g.model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(alignment & Qt::AlignRight);
    EXPECT_EQ(g.model.data(g.model.index(0, 1), TableModel::FieldNameRole).toString(), "NAME");
    EXPECT_FALSE(g.model.data(g.model.index(0, 1), Qt::ToolTipRole).isValid());

    g.table->FieldByName("NR").SetVisible(false);
    g.table->FieldByName("ORT").SetDisplayLabel("Ort");
    EXPECT_EQ(g.model.columnCount(), 2);
    EXPECT_EQ(g.model.headerData(1, Qt::Horizontal).toString(), "Ort");

    g.table->Close();
    EXPECT_EQ(g.model.rowCount(), 0);
    EXPECT_EQ(g.model.columnCount(), 0);
}

TEST(TableModel, FollowsInsertsDeletesAndEditsOfTheDataset)
{
    Grid g;
    QSignalSpy inserted(&g.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&g.model, &QAbstractItemModel::rowsRemoved);
    g.table->Next();
    g.table->Insert();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(g.model.rowCount(), 4);
    g.table->FieldByName("NAME").SetValue("Zeller");
    EXPECT_EQ(g.Cell(1, 1), "Zeller");  // the edit buffer shows while inserting
    g.table->Post();
    g.table->Next();
    g.table->Delete();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(g.Column(1), QStringList({"Meier", "Zeller", "Abele"}));
}

TEST(TableModel, DisabledControlsBecomeOneResetWhenEnabled)
{
    Grid g;
    QSignalSpy inserted(&g.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&g.model, &QAbstractItemModel::modelReset);
    g.table->DisableControls();
    for (int i = 0; i < 5; ++i) {
        g.table->Append();
        g.table->FieldByName("NR").SetValue(10 + i);
        g.table->Post();
    }
    g.table->EnableControls();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(g.model.rowCount(), 8);
}

TEST(TableModel, SortMarkersFollowTheTitleClickRule)
{
    Grid g;
    g.model.SetMarker(2, TableModel::SortMarker::Descending);
    g.model.ToggleSort(1);
    EXPECT_EQ(g.model.Marker(1), TableModel::SortMarker::Ascending);
    EXPECT_EQ(g.Column(1), QStringList({"Abele", "Huber", "Meier"}));
    EXPECT_FALSE(g.model.headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    g.model.ToggleSort(1);
    EXPECT_EQ(g.model.Marker(1), TableModel::SortMarker::Descending);
    EXPECT_EQ(g.Column(1), QStringList({"Meier", "Huber", "Abele"}));
    EXPECT_EQ(g.model.headerData(2, Qt::Horizontal, TableModel::SortMarkerRole).toInt(),
              int(TableModel::SortMarker::Descending));
    EXPECT_EQ(g.model.Marker(0), TableModel::SortMarker::None);
    EXPECT_EQ(g.table->RecNo(), 1);
}

TEST(TableModel, EditingACellEditsThatRecord)
{
    Grid g;
    QSignalSpy current(&g.model, &TableModel::currentRowChanged);
    EXPECT_TRUE(g.model.flags(g.model.index(2, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(g.model.setData(g.model.index(2, 1), "Albers"));
    EXPECT_EQ(g.table->State(), DataSetState::Edit);
    g.table->Post();
    EXPECT_EQ(g.Cell(2, 1), "Albers");
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).toInt(), 2);

    QSignalSpy errors(&g.model, &TableModel::errorOccurred);
    EXPECT_FALSE(g.model.setData(g.model.index(0, 0), "eins"));
    EXPECT_EQ(errors.count(), 1);
}

TEST(TableModel, APagedDatasetGrowsAtBothEndsWithoutHoldingEverything)
{
    dstest::WindowTable table(40, 6);
    DataSource source;
    source.SetDataSet(&table);
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetDataSource(&source);
    table.Open();
    EXPECT_EQ(model.rowCount(), 1);
    for (int i = 0; i < 30 && model.canFetchMore(QModelIndex()); ++i) {
        model.fetchMore(QModelIndex());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.data(model.index(5, 0)).toString(), "31");
    EXPECT_TRUE(model.CanFetchBefore());
    model.FetchBefore();
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "25");
    EXPECT_EQ(model.rowCount(), 6);
}

}  // namespace
