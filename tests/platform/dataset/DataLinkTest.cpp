/*
 * Drives a small in-memory table through opening, moving and editing, and compares what a
 * recording link attached through a data source has logged. Notifications run from the table to
 * the source and on to its links, while edit requests and typed text travel the other way. Log
 * comparisons are mostly exact in content and order, so the shared setup clears whatever attaching
 * the link logged before a test acts.
 */
#include "TestTables.h"

#include <gtest/gtest.h>

using namespace ds;
using dstest::People;
using dstest::RecordingLink;

namespace {

// Declaration order matters: the link is destroyed first, then the source, then the table, so
// neither outlives what it is attached to.
struct Linked {
    std::unique_ptr<MemTable> table = People({{1, "Meier", "Lahr"}, {2, "Huber", "Kehl"}});
    DataSource source;
    RecordingLink link;
    Linked()
    {
        source.SetDataSet(table.get());
        link.SetDataSource(&source);
        link.log.clear();
    }
};

TEST(DataLink, FollowsOpeningEditingPostingAndClosing)
{
    Linked f;
    f.table->Append();
    f.table->FieldByName("NAME").SetValue("Abele");
    f.table->Post();
    f.table->First();
    f.table->Next();
    f.table->Close();
    f.table->Open();
    EXPECT_EQ(f.link.log, QStringList({"check", "editing", "changed",            // append
                                       "record:NAME",                            // a value
                                       "update", "check", "editing", "changed",  // post
                                       "check", "changed",                       // first
                                       "check", "scrolled:1",                    // next
                                       "active",                                 // close
                                       "active"}));                              // open
}

TEST(DataLink, DisabledControlsHearNothingUntilEnabledOnce)
{
    Linked f;
    // Disabling is counted, so two calls need two EnableControls before the link hears anything.
    f.table->DisableControls();
    f.table->DisableControls();
    f.table->Next();
    f.table->Edit();
    f.table->EnableControls();
    EXPECT_TRUE(f.link.log.isEmpty());
    f.table->EnableControls();
    // The move to row 2 and the change to edit state arrive as one summary, without a "scrolled"
    // entry for the distance.
    EXPECT_EQ(f.link.log, QStringList({"editing", "changed"}));
    f.table->EnableControls();  // unbalanced: no effect
    EXPECT_EQ(f.link.log.size(), 2);
}

TEST(DataLink, ClosingWhileDisabledIsReportedAsALayoutChange)
{
    Linked f;
    f.table->DisableControls();
    f.table->Close();
    f.table->Open();
    f.table->EnableControls();
    // The table is open again when the controls are enabled, so the two "active" changes collapse
    // into one entry.
    EXPECT_EQ(f.link.log, QStringList({"layout"}));
}

// Writes typed text into its field when asked, as an edit control does.
class TypingLink : public RecordingLink {
public:
    QString typed;

protected:
    void UpdateData() override
    {
        RecordingLink::UpdateData();
        DataSet()->FieldByName("NAME").SetValue(typed);
    }
};

TEST(DataLink, UpdateDataWritesPendingTextWithoutEchoingItBack)
{
    auto table = People({{1, "Meier", "Lahr"}});
    DataSource source;
    source.SetDataSet(table.get());
    TypingLink link;
    link.SetDataSource(&source);
    EXPECT_TRUE(link.Edit());
    link.typed = "Maier";
    link.log.clear();
    // Post asks the link for pending text first, so "Maier" is in the field before the record is
    // stored.
    table->Post();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Maier");
    EXPECT_FALSE(link.log.contains("record:NAME"));
}

TEST(DataLink, EditGoesThroughTheSourceOnlyWithAutoEditAndNotReadOnly)
{
    Linked f;
    f.source.SetAutoEdit(false);
    EXPECT_FALSE(f.link.Edit());
    f.source.SetAutoEdit(true);
    f.link.SetReadOnly(true);
    EXPECT_FALSE(f.link.Edit());
    // Neither refused request may have put the table into edit state.
    EXPECT_EQ(f.table->State(), DataSetState::Browse);
    f.link.SetReadOnly(false);
    EXPECT_TRUE(f.link.Edit());
    EXPECT_EQ(f.source.State(), DataSetState::Edit);
}

TEST(DataLink, FocusRequestStopsAtTheFirstLinkThatTakesIt)
{
    Linked f;
    RecordingLink second;
    second.SetDataSource(&f.source);
    f.link.takeFocus = true;
    // Links are asked in the order they were attached, so the second one never hears of the
    // request.
    f.table->FieldByName("ORT").FocusControl();
    EXPECT_TRUE(f.link.log.contains("focus:ORT"));
    EXPECT_FALSE(second.log.contains("focus:ORT"));
}

TEST(DataLink, DisabledSourceLooksInactiveAndDestroyedPartnersDetach)
{
    Linked f;
    EXPECT_TRUE(f.link.Active());
    f.source.SetEnabled(false);
    EXPECT_FALSE(f.link.Active());
    f.source.SetEnabled(true);
    EXPECT_TRUE(f.link.Active());
    // The table goes while source and link live on; both must let go of it.
    f.table.reset();
    EXPECT_FALSE(f.link.Active());
    EXPECT_EQ(f.link.DataSet(), nullptr);
    {
        RecordingLink shortLived;
        shortLived.SetDataSource(&f.source);
    }
    // The inner link removed itself on destruction, which leaves the fixture's link.
    EXPECT_EQ(f.source.DataLinks().size(), 1u);
}

TEST(DataSource, TellsItsOwnerAboutStateAndData)
{
    Linked f;
    f.table->Close();
    QStringList log;
    f.source.OnStateChange = [&log](DataSource& s) { log << QStringLiteral("state:%1").arg(int(s.State())); };
    f.source.OnDataChange = [&log](DataSource&, Field* field) { log << (field ? field->FieldName() : "*"); };
    f.table->Open();
    f.table->Append();
    f.table->FieldByName("NR").SetValue(7);
    // Open reports state 1 and no data change. Append reports state 3 and a change with a null
    // field, logged as "*"; setting one value names that field.
    EXPECT_EQ(log, QStringList({"state:1", "state:3", "*", "NR"}));
    EXPECT_EQ(f.table->BufferCount(), 1);
    f.link.SetBufferCount(12);
    EXPECT_EQ(f.table->BufferCount(), 12);
}

}  // namespace
