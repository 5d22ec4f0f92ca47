#pragma once
// Rows kept compactly, column by column, for tables that are read once and
// then only read (ColumnTable.h): a column of whole numbers holds 8 bytes a
// row, of numbers and dates 8, of Booleans one bit; a text column holds the
// UTF-8 bytes of its texts one after another and 4 bytes a row for where
// each ends; every column one bit a row for the null.
//
// Types: LargeInt (qint64), Float and DateTime (double, TDateTime for
// dates), Boolean, and String and Memo (texts). Value() hands out the
// QVariant a Field of that type holds (Field.h); the null is an invalid
// QVariant.
//
// Building: Append* once per column for each row, in column order, then
// EndRow. A text column holds at most 4 GiB of text (AppendText returns
// false beyond). Costs: appending O(1) amortised; Value O(1) (a text: its
// decoding, O(length)); comparing O(1) (texts O(length)). Not thread-safe
// while building; reading is const.

#include "platform/dataset/Field.h"

#include <QByteArrayView>
#include <QVariant>
#include <QVector>
#include <string>
#include <vector>

namespace ds {

class ColumnStore {
public:
    // The types of the columns; anything but the types above counts as a text.
    explicit ColumnStore(const QVector<FieldType>& types);

    int RowCount() const { return m_rows; }
    int ColumnCount() const { return int(m_columns.size()); }
    FieldType Type(int column) const { return m_columns[size_t(column)].type; }
    bool IsNull(int row, int column) const { return m_columns[size_t(column)].IsNull(row); }
    QVariant Value(int row, int column) const;
    // The UTF-8 bytes of a text; empty for the null and for other types.
    QByteArrayView TextBytes(int row, int column) const;
    // The bytes the store takes (capacity of its vectors included).
    qsizetype MemoryBytes() const;

    // Orders two rows by one column: the null first, numbers by value,
    // Booleans false first, texts by their characters' code points.
    int CompareRows(int a, int b, int column) const;

    // A value of a column's type, prepared once for comparing it with many
    // rows (CompareKey); made from a value converted to the field's type.
    struct Key {
        bool null = true;
        qint64 integer = 0;
        double number = 0;
        std::string text;  // UTF-8
    };
    Key MakeKey(int column, const QVariant& value) const;
    // The row's value against the key, in the order of CompareRows.
    int CompareKey(int row, int column, const Key& key) const;

    // ---- building
    // Room for this many rows in every column (texts: their row ends only).
    void Reserve(qsizetype rows);
    // Room for this many bytes of text in a text column.
    void ReserveText(int column, qsizetype bytes);
    qsizetype TextSize(int column) const { return qsizetype(m_columns[size_t(column)].chars.size()); }
    void AppendNull(int column);
    void AppendInteger(int column, qint64 value);
    void AppendNumber(int column, double value);
    void AppendBoolean(int column, bool value);
    bool AppendText(int column, const char* utf8, qsizetype size);
    void EndRow() { ++m_rows; }

private:
    enum class Kind : quint8 { Integer, Number, Boolean, Text };
    struct Column {
        FieldType type = FieldType::String;
        Kind kind = Kind::Text;
        std::vector<quint64> nulls;  // a bit a row
        bool IsNull(int row) const { return (nulls[size_t(row) / 64] >> (row % 64)) & 1; }
        void PushNull(int row, bool null)
        {
            if (row % 64 == 0)
                nulls.push_back(0);
            nulls.back() |= quint64(null) << (row % 64);
        }
        std::vector<qint64> integers;
        std::vector<double> numbers;
        std::vector<bool> booleans;
        std::string chars;
        std::vector<quint32> ends;  // of each row's text in chars
    };
    static Kind KindOf(FieldType type);
    QByteArrayView Text(const Column& column, int row) const;

    std::vector<Column> m_columns;
    int m_rows = 0;
};

}  // namespace ds
