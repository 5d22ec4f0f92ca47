// The memory-table text form read from arbitrary bytes: nothing may crash or
// throw, and a table read from a text writes rows that read back unchanged.
//
// Input: windows-1252 bytes of a table text (header line, then rows).
#include "data/sTableText.h"
#include "platform/dataset/MemTable.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Everything after the header line.
QString Rows(const QString& text)
{
    int headerEnd = text.indexOf(kTableLineEnd);
    return headerEnd < 0 ? QString() : text.mid(headerEnd);
}

// An open table with a field of every type the text form carries.
void Typed(ds::MemTable& table)
{
    table.FieldDefs().Add("NAME", ds::FieldType::String, 8);
    table.FieldDefs().Add("NR", ds::FieldType::Integer);
    table.FieldDefs().Add("S", ds::FieldType::SmallInt);
    table.FieldDefs().Add("B", ds::FieldType::Boolean);
    table.FieldDefs().Add("F", ds::FieldType::Float);
    table.FieldDefs().Add("D", ds::FieldType::DateTime);
    table.FieldDefs().Add("T", ds::FieldType::Time);
    table.FieldDefs().Add("M", ds::FieldType::Memo);
    table.Open();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = TableTextFromBytes(QByteArray(reinterpret_cast<const char*>(data), int(size)));

    // Structure from the header, rows from the rest.
    ds::MemTable first;
    TextToTable(first, text, false);
    check(first.Active() && !first.ControlsDisabled());

    // Written and read twice more: the second and third rows texts agree
    // (the first rebuild may cut texts of a field without size).
    ds::MemTable second, third;
    const QString secondText = TableToText(first);
    TextToTable(second, secondText, false);
    const QString thirdText = TableToText(second);
    TextToTable(third, thirdText, false);
    // Rows of a table without fields leave no items and so cannot come back.
    check(first.FieldCount() == 0 || second.RecordCount() == first.RecordCount());
    check(Rows(TableToText(third)) == Rows(thirdText));

    // Into a table of fixed structure, with and without adding fields.
    for (bool addMissing : {false, true}) {
        ds::MemTable typed;
        Typed(typed);
        TextToTable(typed, text, addMissing);
        check(!typed.ControlsDisabled());
        check(typed.FieldCount() == 8);
    }
    return 0;
}
