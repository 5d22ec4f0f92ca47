// Fields as scripts hold them: FieldByName through the meta-object system
// hands out one FieldObject per field, whose properties read and write the
// field of the current record.

#include "platform/dataset/FieldObject.h"
#include "TestTables.h"
#include "platform/system/DateTime.h"

#include <QMetaObject>
#include <gtest/gtest.h>

using namespace ds;
using dstest::People;

namespace {

// What a script's `Table.FieldByName(Name)` calls.
FieldObject* ScriptField(DataSet& table, const QString& name)
{
    // Stays null when the call fails, so callers see a null object besides the reported failure.
    FieldObject* object = nullptr;
    // Qt matches method name and argument types at run time, so a mismatch shows up as false here
    // and not as a compile error. A direct connection runs the call at once, which a return value
    // needs.
    if (!QMetaObject::invokeMethod(&table, "FieldByName", Qt::DirectConnection, Q_RETURN_ARG(ds::FieldObject*, object),
                                   Q_ARG(QString, name)))
        ADD_FAILURE() << "FieldByName is not invokable";
    return object;
}

TEST(FieldObject, OneObjectPerFieldReadsTheCurrentRecord)
{
    auto table = People({{1, "Meier", "Lahr"}, {2, "Huber", "Kehl"}});
    FieldObject* name = ScriptField(*table, "NAME");
    ASSERT_NE(name, nullptr);
    // Names are matched without regard to case, and asking again gives the same object, not a
    // second one for the field.
    EXPECT_EQ(ScriptField(*table, "name"), name);
    EXPECT_NE(ScriptField(*table, "ORT"), name);
    EXPECT_EQ(name->property("FieldName"), QVariant("NAME"));
    EXPECT_EQ(name->property("AsString"), QVariant("Meier"));
    table->Next();
    // The object holds no value of its own: after Next the same pointer reads row 2.
    EXPECT_EQ(name->property("AsString"), QVariant("Huber"));
    EXPECT_EQ(ScriptField(*table, "NR")->property("AsInteger"), QVariant(2));
    // The exception for an unknown name passes through the meta-object call to the caller.
    EXPECT_THROW(ScriptField(*table, "GIBTSNICHT"), Error);
}

TEST(FieldObject, ReadsEveryTypeAndTheNull)
{
    MemTable table;
    table.FieldDefs().Add("BETRAG", FieldType::Float);
    table.FieldDefs().Add("DATUM", FieldType::Date);
    table.FieldDefs().Add("FLAG", FieldType::Boolean);
    table.FieldDefs().Add("LEER", FieldType::String, 10);
    table.Open();
    table.Append();
    table.FieldByName("BETRAG").SetValue(12.5);
    table.FieldByName("DATUM").SetValue(sys::encodeDate(2024, 2, 29));
    table.FieldByName("FLAG").SetValue(true);
    table.Post();

    FieldObject* betrag = ScriptField(table, "BETRAG");
    EXPECT_EQ(betrag->property("AsFloat"), QVariant(12.5));
    // 12.5 is rounded to 13, not cut to 12.
    EXPECT_EQ(betrag->property("AsInteger"), QVariant(13));
    EXPECT_EQ(betrag->property("Value"), QVariant(12.5));
    // A date field comes back as a date with the time at midnight.
    EXPECT_EQ(ScriptField(table, "DATUM")->property("AsDateTime").toDateTime(),
              QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(ScriptField(table, "FLAG")->property("AsBoolean"), QVariant(true));
    // LEER was never written, so it is null: Value gives an invalid QVariant, while AsString still
    // gives an empty text instead of throwing.
    FieldObject* leer = ScriptField(table, "LEER");
    EXPECT_EQ(leer->property("IsNull"), QVariant(true));
    EXPECT_FALSE(leer->property("Value").isValid());
    EXPECT_EQ(leer->property("AsString"), QVariant(QString()));
    EXPECT_EQ(betrag->property("IsNull"), QVariant(false));
}

TEST(FieldObject, WritesOnlyWhileEditing)
{
    auto table = People({{1, "Meier", "Lahr"}});
    FieldObject* name = ScriptField(*table, "NAME");
    FieldObject* nr = ScriptField(*table, "NR");
    // Writing through a property obeys the same rule as writing through the field: it throws while
    // the table is browsing.
    EXPECT_THROW(name->setProperty("AsString", "Zander"), Error);
    table->Edit();
    name->setProperty("AsString", "Zander");
    nr->setProperty("AsInteger", 7);
    // The new value can be read back before Post, since the object reads the record being edited.
    EXPECT_EQ(name->property("AsString"), QVariant("Zander"));
    table->Post();
    EXPECT_EQ(table->FieldByName("NAME").AsString(), "Zander");
    EXPECT_EQ(table->FieldByName("NR").AsInteger(), 7);

    table->Edit();
    // Scripts have no null to assign here; Clear, called by name, makes the field null, and Post
    // stores that.
    QMetaObject::invokeMethod(name, "Clear");
    table->Post();
    EXPECT_TRUE(table->FieldByName("NAME").IsNull());
}

// A script may keep the object while its dataset closes and opens again.
TEST(FieldObject, OutlivesClosingAndFindsTheNewField)
{
    auto table = People({{1, "Meier", "Lahr"}});
    FieldObject* name = ScriptField(*table, "NAME");
    table->Close();
    // Closing takes the field away but not the object. Reading through it then throws instead of
    // returning an old value.
    EXPECT_THROW(name->property("AsString"), Error);
    table->Open();
    table->Append();
    table->FieldByName("NAME").SetValue("Neu");
    table->Post();
    // The object kept from before Close finds the field again and reads the row just posted.
    EXPECT_EQ(name->property("AsString"), QVariant("Neu"));
    // Reopening creates no second object, so a script's kept one stays the object for that field.
    EXPECT_EQ(ScriptField(*table, "NAME"), name);
}

}  // namespace
