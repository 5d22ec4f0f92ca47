#pragma once
// The field type of a result column of the embedded database, and its
// values in that type. The engine stores any value in any column, so a
// column's declared type is where the type starts, and the values it holds
// decide where it ends.
//
// Declared types (without regard to case, as the engine reads them):
//   ...INT...                    Integer; SMALLINT, TINYINT SmallInt;
//                                BIGINT, INT8, INT64 LargeInt
//   BOOL...                      Boolean
//   DATETIME, TIMESTAMP          DateTime; DATE Date; TIME Time
//   CHAR, CLOB, TEXT             String (VARCHAR(30): 30 characters)
//   BLOB                         Blob
//   REAL, FLOA..., DOUB...       Float
//   DECIMAL, NUMERIC (p,s)       BCD with s places when s > 0, else Integer
//   none, or anything else       the type of the first value that is not null
//                                (integer Integer, real Float, text String,
//                                blob Blob; all null: String)
// A value that does not fit widens the column, step by step, until it fits:
//   Boolean, SmallInt → Integer → LargeInt → Float, BCD → String → Blob;
//   Date, Time, DateTime → String.
// Dates are text in ISO form ("2024-03-01", "2024-03-01 14:05[:00[.000]]",
// with "T" or a blank, "14:05[:00[.000]]") as the engine's date functions
// write them, or numbers of days (julian day numbers, as julianday() gives).
// Text columns are as wide as declared or as their longest value, whichever
// is more, so nothing is cut.

#include "platform/dataset/Field.h"

#include <QString>
#include <QVariant>

namespace emb {

struct ColumnType {
    ds::FieldType type = ds::FieldType::Unknown;  // Unknown: from the values
    int size = 0;                                 // characters of a text column
    int decimals = 0;                             // places of a BCD column
};

// The type a declared column type names (Unknown for none and unknown names).
ColumnType declaredColumnType(const QString& declared);

// The type of one column, found from its declared type and the values it
// holds (as emb::Statement gives them: qint64, double, QString, QByteArray,
// null), seen one after another.
class ColumnTyping {
public:
    explicit ColumnTyping(const QString& declared);
    // Widens the type when the value does not fit it. O(1); O(length) for a
    // date text.
    void see(const QVariant& value);
    ColumnType type() const;

private:
    ColumnType m_type;
    int m_longest = 0;
};

// A value of the column in its type (see ds::Field for the variant types);
// null stays null. The value must fit the type (columnType chose it so).
QVariant columnValue(const ColumnType& column, const QVariant& value);

}  // namespace emb
