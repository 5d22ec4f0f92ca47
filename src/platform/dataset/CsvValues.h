#pragma once
// The values of CSV items (CsvTable.h): an item's bytes read as a value of
// its field's type and appended to a column store. Numbers, dates and
// Booleans in their usual written forms are read straight from the bytes;
// anything else goes the general way through QString, which decides.

#include "platform/dataset/ColumnStore.h"
#include "platform/dataset/CsvText.h"

#include <string>

namespace ds::csv {

// Appends the item (not null) to the column as a value of type; false when
// it does not fit the type (or a text column is full). Scratch is room for
// transcoding.
bool appendValue(ColumnStore& store, int column, FieldType type, QByteArrayView bytes, Encoding encoding,
                 std::string& scratch);

}  // namespace ds::csv
