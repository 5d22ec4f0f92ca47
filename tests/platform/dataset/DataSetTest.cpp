/*
 * Takes small memory tables through moving, editing, events, bookmarks and delayed opening, and
 * checks state and position after the calls. Moving and editing share one cursor and one state: a
 * write follows Edit, Insert or Append, then Post or Cancel returns to browsing, and moving away
 * settles an unfinished edit by itself. An exception from a before-event or from storing reaches
 * the caller and leaves the state as it was. The tests build their own tables, so none depends on
 * another's rows.
 */
#include "TestTables.h"

#include <gtest/gtest.h>

using namespace ds;
using dstest::Numbers;
using dstest::People;

namespace {

std::unique_ptr<MemTable> ThreePeople()
{
    return People({{1, "Meier", "Lahr"}, {2, "Huber", "Kehl"}, {3, "Abele", "Lahr"}});
}

TEST(DataSetNavigation, WalksForwardAndBackWithBofAndEof)
{
    auto table = ThreePeople();
    // A filled table starts on row 1 with Bof set and Eof clear.
    EXPECT_TRUE(table->Bof());
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(table->RecordCount(), 3);

    // The second Next reaches row 3. The third has nowhere to go, so it keeps the row and sets
    // Eof.
    table->Next();
    EXPECT_FALSE(table->Bof());
    table->Next();
    table->Next();  // past the last: stays on it
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 3);

    // Moving back from row 3 lands on row 2 and clears Eof again.
    table->Prior();
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(table->RecNo(), 2);

    // Last sets Eof at once, without a further Next.
    table->Last();
    EXPECT_TRUE(table->Eof());
    EXPECT_FALSE(table->Bof());
    // MoveBy returns the distance really covered: from row 3 a move of -5 is cut to -2 and sets
    // Bof, then 2 leads back to row 3.
    EXPECT_EQ(table->MoveBy(-5), -2);
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(table->MoveBy(2), 2);
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 3);

    table->SetRecNo(2);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Huber");
}

TEST(DataSetNavigation, AnEmptyTableIsAtBothEnds)
{
    auto table = People({});
    EXPECT_TRUE(table->IsEmpty());
    table->Last();
    EXPECT_TRUE(table->Bof() && table->Eof());
    // Row numbers start at 1, so 0 means no row. Fields can still be read and give null, but
    // Delete has nothing to remove and throws.
    EXPECT_EQ(table->RecNo(), 0);
    EXPECT_TRUE(table->FieldByName("NR").IsNull());
    EXPECT_THROW(table->Delete(), Error);
}

TEST(DataSetNavigation, ClosedTableRefusesToMove)
{
    auto table = ThreePeople();
    table->Close();
    EXPECT_THROW(table->First(), Error);
    EXPECT_THROW(table->Edit(), Error);
}

TEST(DataSetEditing, EditKeepsOldValuesAndTheChangedFields)
{
    auto table = ThreePeople();
    table->Next();
    table->Edit();
    EXPECT_EQ(table->State(), DataSetState::Edit);
    table->FieldByName("ORT").SetValue("Offenburg");
    // OldValue keeps what the record held before Edit, while the field already reads the new
    // value.
    EXPECT_EQ(table->FieldByName("ORT").OldValue(), QVariant("Kehl"));
    EXPECT_EQ(table->FieldByName("ORT").AsString(), "Offenburg");
    // FieldChanged takes the field number counted from 1: ORT is 3, NR is 1.
    EXPECT_TRUE(table->FieldChanged(3));
    EXPECT_FALSE(table->FieldChanged(1));
    EXPECT_TRUE(table->Modified());
    table->Post();
    EXPECT_EQ(table->State(), DataSetState::Browse);
    // Post makes the new values the stored ones, so nothing counts as changed any more, and the
    // cursor stays on row 2.
    EXPECT_FALSE(table->FieldChanged(3));
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(table->FieldByName("ORT").AsString(), "Offenburg");
}

TEST(DataSetEditing, CancelRestoresTheRecord)
{
    auto table = ThreePeople();
    table->Edit();
    table->FieldByName("NAME").SetValue("Maier");
    table->Cancel();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Meier");
    EXPECT_EQ(table->State(), DataSetState::Browse);
}

TEST(DataSetEditing, InsertGoesBeforeTheCurrentRecordAndAppendAfterTheLast)
{
    auto table = ThreePeople();
    table->Next();
    table->Insert();
    EXPECT_EQ(table->State(), DataSetState::Insert);
    // A record being inserted has no earlier content, so its old values are null.
    EXPECT_TRUE(table->FieldByName("NR").OldValue().isNull());
    table->FieldByName("NR").SetValue(10);
    table->Post();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 10);
    table->Append();
    table->FieldByName("NR").SetValue(20);
    table->Post();
    // With the cursor on 2, Insert put 10 before it, giving 1, 10, 2, 3. Append ignores the cursor
    // and put 20 at the end.
    EXPECT_EQ(Numbers(*table), QList<int>({1, 10, 2, 3, 20}));
}

TEST(DataSetEditing, CancelledInsertLeavesNoRowAndReturnsToThePosition)
{
    auto table = ThreePeople();
    table->Next();
    table->Insert();
    table->FieldByName("NR").SetValue(10);
    table->Cancel();
    // The cursor is back on the row where Insert was called, not on the first row or a neighbour.
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 2);
    table->Last();
    table->Append();
    table->Cancel();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 3);
    EXPECT_EQ(Numbers(*table), QList<int>({1, 2, 3}));
}

TEST(DataSetEditing, DeleteMovesToTheNextRecordOrThePriorAtTheEnd)
{
    auto table = ThreePeople();
    table->Next();
    // Deleting 2 moves on to 3. Deleting 3, now the last row, falls back to 1, and deleting 1
    // leaves the table empty.
    table->Delete();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 3);
    table->Delete();
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 1);
    table->Delete();
    EXPECT_TRUE(table->IsEmpty());
}

TEST(DataSetEditing, MovingAwayPostsAChangedRecordAndCancelsAnUnchangedOne)
{
    auto table = ThreePeople();
    table->Edit();
    table->FieldByName("NAME").SetValue("Maier");
    // Next posts the changed name before it moves; going back with First shows that it was stored.
    table->Next();
    EXPECT_EQ(table->State(), DataSetState::Browse);
    table->First();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Maier");

    table->Append();
    table->Next();  // nothing typed: the new record is dropped
    EXPECT_EQ(table->RecordCount(), 3);
}

TEST(DataSetEditing, EditOnAnEmptyTableInsertsAndReadOnlyRefuses)
{
    auto table = People({});
    // There is no record to edit, so Edit begins a new one instead of throwing.
    table->Edit();
    EXPECT_EQ(table->State(), DataSetState::Insert);
    // Leaves the insert first, so that the Append below is refused from browse state because of
    // the read-only flag.
    table->Cancel();
    table->SetReadOnly(true);
    EXPECT_THROW(table->Append(), Error);
    EXPECT_FALSE(table->CanModify());
}

TEST(DataSetEvents, FireInTheOrderOfTheOperation)
{
    auto table = ThreePeople();
    QStringList log;
    // Makes a handler that logs its own name. It captures only the pointer, which stays valid
    // because string literals live as long as the program.
    auto note = [&log](const char* name) { return [&log, name](DataSet&) { log << name; }; };
    table->BeforeScroll = note("BeforeScroll");
    table->AfterScroll = note("AfterScroll");
    table->BeforeInsert = note("BeforeInsert");
    table->AfterInsert = note("AfterInsert");
    table->OnNewRecord = [&log](DataSet& d) {
        log << "OnNewRecord";
        d.FieldByName("ORT").SetValue("Lahr");
    };
    table->BeforePost = note("BeforePost");
    table->AfterPost = note("AfterPost");
    table->BeforeDelete = note("BeforeDelete");
    table->AfterDelete = note("AfterDelete");
    table->BeforeEdit = note("BeforeEdit");
    table->AfterEdit = note("AfterEdit");
    table->BeforeCancel = note("BeforeCancel");
    table->AfterCancel = note("AfterCancel");

    table->Append();
    EXPECT_FALSE(table->Modified());  // values of the new-record event are no user change
    EXPECT_EQ(table->FieldByName("ORT").AsString(), "Lahr");
    table->FieldByName("NR").SetValue(4);
    table->Post();
    table->Edit();
    table->Cancel();
    // The cancelled edit kept the appended row, so this deletes row 4. The cursor has to move off
    // it, which brings the scroll events.
    table->Delete();
    // Append and Delete wrap scroll events in their own, with AfterScroll coming last; Post, Edit
    // and Cancel stay on the row and fire none. OnNewRecord runs before AfterInsert, so defaults
    // are set by then.
    EXPECT_EQ(log, QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                "BeforePost", "AfterPost", "BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel",
                                "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
}

TEST(DataSetEvents, AnExceptionInABeforeEventStopsTheOperation)
{
    auto table = ThreePeople();
    table->BeforeDelete = [](DataSet&) { throw Abort(); };
    // The exception passes through to the caller before any row is removed.
    EXPECT_THROW(table->Delete(), Abort);
    EXPECT_EQ(table->RecordCount(), 3);

    table->BeforePost = [](DataSet&) { throw Error("Nein"); };
    table->Edit();
    table->FieldByName("NR").SetValue(9);
    EXPECT_THROW(table->Post(), Error);
    // A refused Post keeps the record in edit state, so the user can correct it and post again or
    // cancel.
    EXPECT_EQ(table->State(), DataSetState::Edit);

    table->BeforeEdit = [](DataSet&) { throw Abort(); };
    // Cancel does not run BeforePost, so it gets back to browsing, and Edit is then stopped by its
    // own event.
    table->Cancel();
    EXPECT_THROW(table->Edit(), Abort);
    EXPECT_EQ(table->State(), DataSetState::Browse);
}

// A table whose store fails a given number of times.
class FlakyTable : public MemTable {
public:
    // Counts down with each failed attempt; at zero the table stores normally.
    int failures = 0;

protected:
    // Throws before calling the base class, so a failed attempt stores nothing.
    void InternalPost() override
    {
        if (failures > 0) {
            --failures;
            throw Error("Speichern fehlgeschlagen");
        }
        MemTable::InternalPost();
    }
};

TEST(DataSetEvents, PostErrorEventMayRetryAbortOrFail)
{
    struct Case {
        DataAction action;
        bool throwsError, throwsAbort;
        DataSetState after;
        int calls;
    };
    // With two failures set, Retry asks the handler twice and the third attempt stores the row.
    // Abort and Fail end at the first error, so the handler runs once and the table stays in
    // insert state with the row unposted.
    for (const Case& c : {Case{DataAction::Retry, false, false, DataSetState::Browse, 2},
                          Case{DataAction::Abort, false, true, DataSetState::Insert, 1},
                          Case{DataAction::Fail, true, false, DataSetState::Insert, 1}}) {
        FlakyTable table;
        table.FieldDefs().Add("NR", FieldType::Integer);
        table.Open();
        // Two failures rather than one, so that Retry has to repeat more than once.
        table.failures = 2;
        int calls = 0;
        table.OnPostError = [&calls, &c](DataSet&, const std::exception& e, DataAction& action) {
            EXPECT_STREQ(e.what(), "Speichern fehlgeschlagen");
            ++calls;
            // The action is passed by reference; what the handler leaves in it decides how Post
            // goes on.
            action = c.action;
        };
        table.Append();
        table.FieldByName("NR").SetValue(1);
        if (c.throwsError)
            EXPECT_THROW(table.Post(), Error);
        else if (c.throwsAbort)
            EXPECT_THROW(table.Post(), Abort);
        else
            table.Post();
        EXPECT_EQ(table.State(), c.after);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(DataSetBookmarks, FindTheirRecordAgainUntilItIsDeleted)
{
    auto table = ThreePeople();
    table->Next();
    // The bookmark stands for the row, not its number: it must survive both a row inserted
    // elsewhere and a new sort order.
    Bookmark huber = table->GetBookmark();
    table->Last();
    table->Insert();
    table->FieldByName("NR").SetValue(9);
    table->Post();
    table->GotoBookmark(huber);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Huber");
    table->SortOn("NAME");
    table->GotoBookmark(huber);
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Huber");
    table->Delete();
    // A bookmark ends with its row. BookmarkValid asks without throwing, while GotoBookmark
    // throws.
    EXPECT_FALSE(table->BookmarkValid(huber));
    EXPECT_THROW(table->GotoBookmark(huber), Error);
}

TEST(DataSetOpen, StreamedActiveOpensWhenLoaded)
{
    MemTable table;
    table.FieldDefs().Add("NR", FieldType::Integer);
    table.BeginLoading();
    // Between BeginLoading and Loaded, Open is only remembered; Loaded then carries it out.
    table.Open();
    EXPECT_FALSE(table.Active());
    table.Loaded();
    EXPECT_TRUE(table.Active());
}

}  // namespace
