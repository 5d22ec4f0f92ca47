// The memory table against a plain model of it: the same random operations
// on both (appends, inserts before the current row, edits, deletes, index
// changes, the filter switch, master moves and cursor moves), then the rows
// shown, the cursor and the bookmarks must agree. The model keeps the rows in
// their natural order and derives the view the simple way: narrow by the
// master value and the filter, then sort stably on the index.

#include "TestTables.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace ds;

namespace {

// One row as the table's ID, K and T columns hold it. Edits change k and t but never id, by which
// rows are matched on both sides.
struct ModelRow {
    int id;
    int k;
    QString t;
};

// ChooseIndex casts a random number from 0 to 3 to this type, so a new enumerator needs a larger
// bound there.
enum class ModelIndex { None, ByK, ByKDescending, ByTextIgnoringCase };

// The names must match those given to AddIndex in SetUp.
const char* IndexName(ModelIndex index)
{
    switch (index) {
    case ModelIndex::ByK:
        return "BY_K";
    case ModelIndex::ByKDescending:
        return "BY_K_DESC";
    case ModelIndex::ByTextIgnoringCase:
        return "BY_T";
    case ModelIndex::None:
        break;
    }
    return "";
}

// Used by the model and by the table's filter event, so both apply one rule. It is case-sensitive:
// "xa" is hidden, "Xb" is shown.
bool Accepted(const QString& text)
{
    return !text.startsWith(QLatin1Char('x'));
}

struct Model {
    std::vector<ModelRow> natural;
    // The K value demanded by the master; without a value, rows of every K are shown.
    std::optional<int> range;
    bool filtered = false;
    ModelIndex index = ModelIndex::None;

    // Returns the ids in the order the table should show them. Rows equal under the index keep
    // their natural order, also when descending: ids 1, 2, 3 with k 2, 0, 2 give 2, 1, 3 by K and
    // 1, 3, 2 by K descending.
    std::vector<int> View() const
    {
        std::vector<ModelRow> shown;
        for (const ModelRow& row : natural)
            if ((!range || row.k == *range) && (!filtered || Accepted(row.t)))
                shown.push_back(row);
        std::stable_sort(shown.begin(), shown.end(), [this](const ModelRow& a, const ModelRow& b) {
            switch (index) {
            case ModelIndex::ByK:
                return a.k < b.k;
            case ModelIndex::ByKDescending:
                return a.k > b.k;
            case ModelIndex::ByTextIgnoringCase:
                return a.t.compare(b.t, Qt::CaseInsensitive) < 0;
            case ModelIndex::None:
                break;
            }
            // Without an index no row comes before another, so the stable sort leaves the natural
            // order.
            return false;
        });
        std::vector<int> ids;
        for (const ModelRow& row : shown)
            ids.push_back(row.id);
        return ids;
    }

    // Gives end() for an unknown id. Callers that use the result directly pass the current row's
    // id, which the model must know. Inserting or erasing rows invalidates the iterator.
    std::vector<ModelRow>::iterator Find(int id)
    {
        return std::find_if(natural.begin(), natural.end(), [id](const ModelRow& row) { return row.id == id; });
    }
};

// Each operation is applied to m_table and to m_model, and Check compares them after every step. A
// helper that changes only one side makes the next Check fail.
class MemTableAgainstModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_master.FieldDefs().Add("NR", FieldType::Integer);
        m_master.Open();
        // The master rows 0 to 3 cover every value NewRow can give K, so any master row may have
        // matching details.
        for (int nr = 0; nr < 4; ++nr) {
            m_master.Append();
            m_master.FieldByName("NR").SetValue(nr);
            m_master.Post();
        }
        m_source.SetDataSet(&m_master);

        m_table.FieldDefs().Add("ID", FieldType::Integer);
        m_table.FieldDefs().Add("K", FieldType::Integer);
        m_table.FieldDefs().Add("T", FieldType::String, 10);
        m_table.AddIndex("BY_K", "K");
        m_table.AddIndex("BY_K_DESC", "K", MemTable::IndexOption::Descending);
        m_table.AddIndex("BY_T", "T", MemTable::IndexOption::CaseInsensitive);
        m_table.OnFilterRecord = [](DataSet& d, bool& accept) { accept = Accepted(d.FieldByName("T").AsString()); };
        m_table.SetMasterSource(&m_source);
        // Only the detail side is named here. The master field is set later by MoveMaster, so the
        // table starts unrestricted like the model's empty range.
        m_table.SetDetailFields("K");
        m_table.Open();
    }

    // Gives 0 to bound - 1.
    int Random(int bound) { return int(m_random.bounded(bound)); }

    // 0 can stand for "no row" because ids start at 1.
    int CurrentId() { return m_table.IsEmpty() ? 0 : m_table.FieldByName("ID").AsInteger(); }

    ModelRow NewRow()
    {
        // "a" and "A" or "b" and "B" tie in the index that ignores case, and the texts with a
        // small x in front give the filter something to hide.
        static const QStringList texts = {"a", "B", "b", "c", "xa", "Xb", "A", "x"};
        // Braces evaluate from left to right, so K is drawn before the text and the random
        // sequence is the same on every compiler.
        return ModelRow{m_nextId++, Random(4), texts[Random(int(texts.size()))]};
    }

    void WriteRow(const ModelRow& row)
    {
        m_table.FieldByName("ID").SetValue(row.id);
        m_table.FieldByName("K").SetValue(row.k);
        m_table.FieldByName("T").SetValue(row.t);
    }

    // Append, or insert before the current row; while inserting the new row
    // shows where it was begun.
    void AddRow(bool append)
    {
        ModelRow row = NewRow();
        // Position and count are read before the insert begins, because both change with it.
        const int current = CurrentId();
        const int count = m_table.RecordCount();
        // Counted from 0: with RecNo 3 of 5 rows, Insert shows the new row at 2 and Append shows
        // it at 5. In an empty view both show it at 0.
        const int expectedRow = append || current == 0 ? count : m_table.RecNo() - 1;
        append ? m_table.Append() : m_table.Insert();
        WriteRow(row);
        // The new row counts while it is being entered, even if range or filter will hide it after
        // Post.
        EXPECT_EQ(m_table.RecordCount(), count + 1);
        EXPECT_EQ(m_table.HeldCurrentRow(), expectedRow);
        EXPECT_EQ(m_table.HeldValue(expectedRow, 0), QVariant(row.id));
        m_table.Post();
        // The place is found by the id of the row that was current, since its position in a sorted
        // or filtered view says nothing about the natural order.
        auto before = append || current == 0 ? m_model.natural.end() : m_model.Find(current);
        m_model.natural.insert(before, row);
    }

    void EditRow()
    {
        // Edit on an empty table would begin an insert, which the model would not know of.
        if (m_table.IsEmpty())
            return;
        auto row = m_model.Find(CurrentId());
        // Only k and t are taken over; the id drawn with them stays unused and leaves a gap in the
        // numbering.
        ModelRow changed = NewRow();
        row->k = changed.k;
        row->t = changed.t;
        m_table.Edit();
        WriteRow(*row);
        m_table.Post();
    }

    void DeleteRow()
    {
        if (m_table.IsEmpty())
            return;
        // The model goes first: after Delete, CurrentId would name a neighbour or nothing.
        m_model.natural.erase(m_model.Find(CurrentId()));
        m_table.Delete();
    }

    void ChooseIndex()
    {
        m_model.index = ModelIndex(Random(4));
        m_table.SetIndexName(IndexName(m_model.index));
    }

    void MoveMaster()
    {
        // One call in five switches the master link on or off. Otherwise the master moves, which
        // changes the view only while the link is on.
        if (Random(5) == 0) {
            bool on = !m_model.range;
            m_table.SetMasterFields(on ? "NR" : "");
            m_model.range = on ? std::optional<int>(m_master.FieldByName("NR").AsInteger()) : std::nullopt;
            return;
        }
        // Record numbers run from 1 to 4; the range is then read back from the master's row.
        m_master.SetRecNo(Random(4) + 1);
        if (m_model.range)
            m_model.range = m_master.FieldByName("NR").AsInteger();
    }

    void MoveCursor()
    {
        switch (Random(5)) {
        case 0:
            m_table.First();
            break;
        case 1:
            m_table.Last();
            break;
        case 2:
            // Moves by -3 to 3, so also by nothing or past an end.
            m_table.MoveBy(Random(7) - 3);
            break;
        case 3:
            // The number may lie one past the last row, and is 1 for an empty view.
            m_table.SetRecNo(Random(m_table.RecordCount() + 1) + 1);
            break;
        default:
            if (!m_bookmarks.empty()) {
                auto it = std::next(m_bookmarks.begin(), Random(int(m_bookmarks.size())));
                // A bookmark whose row is deleted or hidden at the moment must be refused, not
                // lead to some other row.
                if (m_table.BookmarkValid(it->second)) {
                    m_table.GotoBookmark(it->second);
                    EXPECT_EQ(CurrentId(), it->first);
                } else {
                    EXPECT_THROW(m_table.GotoBookmark(it->second), Error);
                }
            }
        }
    }

    void Check(int step)
    {
        SCOPED_TRACE(testing::Message() << "after step " << step);
        const std::vector<int> expected = m_model.View();
        std::vector<int> shown;
        for (int row = 0; row < m_table.RecordCount(); ++row)
            shown.push_back(m_table.HeldValue(row, 0).toInt());
        // A failed ASSERT leaves only this method, which is why the test loop asks HasFatalFailure
        // itself.
        ASSERT_EQ(shown, expected);
        // Which row is current is not predicted; it only has to be a shown one whose RecNo fits
        // its place. Having no current row is right only for an empty view.
        if (const int current = CurrentId()) {
            auto at = std::find(expected.begin(), expected.end(), current);
            ASSERT_NE(at, expected.end());
            EXPECT_EQ(m_table.RecNo(), int(at - expected.begin()) + 1);
            // emplace keeps the first bookmark taken for an id, so the comparison checks that a
            // row's bookmark stays equal through sorting, editing and moves.
            auto known = m_bookmarks.emplace(current, m_table.GetBookmark());
            EXPECT_EQ(known.first->second, m_table.GetBookmark());
        } else {
            EXPECT_TRUE(expected.empty());
        }
        // Bookmarks of deleted rows stay in the map too and must remain invalid, even as new rows
        // are added.
        for (const auto& [id, bookmark] : m_bookmarks) {
            const bool shownNow = std::find(expected.begin(), expected.end(), id) != expected.end();
            EXPECT_EQ(m_table.BookmarkValid(bookmark), shownNow) << "row " << id;
        }
    }

    // Master, source and table are declared in this order so that they are destroyed the other way
    // round, the detail table first.
    MemTable m_master;
    DataSource m_source;
    MemTable m_table;
    Model m_model;
    std::map<int, Bookmark> m_bookmarks;
    // A fixed seed repeats the same operations on every run, so a reported step can be reached
    // again.
    QRandomGenerator m_random{20240611};
    int m_nextId = 1;
};

TEST_F(MemTableAgainstModel, RandomOperationsShowTheRowsTheModelShows)
{
    for (int step = 0; step < 1000; ++step) {
        // Six of twenty draws add a row and two delete one, so the table grows over the run; five
        // move the cursor.
        switch (Random(20)) {
        case 0:
        case 1:
        case 2:
            AddRow(true);
            break;
        case 3:
        case 4:
        case 5:
            AddRow(false);
            break;
        case 6:
        case 7:
            EditRow();
            break;
        case 8:
        case 9:
            DeleteRow();
            break;
        case 10:
            ChooseIndex();
            break;
        case 11:
            m_model.filtered = !m_model.filtered;
            m_table.SetFiltered(m_model.filtered);
            break;
        case 12:
        case 13:
            MoveMaster();
            break;
        case 14:
            // Now and then many rows inserted at one place, each before the one inserted last.
            for (int i = Random(8) == 0 ? 40 : 0; i > 0; --i)
                AddRow(false);
            break;
        default:
            MoveCursor();
        }
        Check(step);
        if (HasFatalFailure())
            return;
    }
    // Makes sure the run worked on a table of some size and did not pass by staying nearly empty.
    EXPECT_GT(m_model.natural.size(), 100u);
}

}  // namespace
