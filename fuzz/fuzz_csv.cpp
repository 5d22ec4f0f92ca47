// Tables from arbitrary CSV bytes: the reader gives a table or a ds::Error
// naming the line, never anything else; a table it gives is open, and no
// text value is longer than its field (nothing was cut to fit).
#include "platform/dataset/ColumnTable.h"
#include "platform/dataset/CsvTable.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Types.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ds::ColumnTable table;
    try {
        ds::readCsvTable(table, QByteArray(reinterpret_cast<const char*>(data), int(size)));
    } catch (const ds::Error& e) {
        check(e.message().startsWith(QLatin1String("Zeile ")));
        return 0;
    }
    check(table.Active());
    for (table.First(); !table.Eof(); table.Next())
        for (int i = 0; i < table.FieldCount(); ++i) {
            const ds::Field& field = *table.Fields(i);
            if (field.DataType() == ds::FieldType::String && !field.IsNull())
                check(field.AsString().size() <= field.Size());
        }
    return 0;
}
