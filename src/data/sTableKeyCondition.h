#pragma once
// The key comparison by which the SQL-backed table reads the rows before or
// after a row it holds, or at and after a located key: rows compare column
// by column in the table's order. NULL sorts first in an ascending and last
// in a descending column (Firebird's order), so a column that may hold NULL
// is compared with its NULL rows in their place, and a key value that is
// NULL is compared with "is null" / "is not null" rather than a parameter
// (a comparison with a NULL parameter admits no row at all).

#include "data/sTableNames.h"

#include <QList>
#include <QString>

namespace tsql {

struct KeyColumn {
    Name column;
    bool descending = false;  // the column's direction in the table's order
    bool nullable = true;     // the column may hold NULL
};

enum class KeyBound {
    After,      // rows strictly after the key in reading order
    AtOrAfter,  // rows equal to the key or after it
};

// The condition for a read in the table's order (Reverse: against it) that
// admits the rows after the key whose I-th column is Columns[i] and whose
// value in that column is NULL when NullValues[i]. Key values are
// parameters ParamPrefix + column name ("P$O$NAME"). An empty text admits
// every row; "1 = 0" admits none. For keys without NULLs and columns that
// cannot hold NULL the text is "(A >  :P$O$A) or (B >  :P$O$B and A =  :P$O$A)".
QString KeyCondition(const QList<KeyColumn>& columns, const QList<bool>& nullValues, bool reverse, KeyBound bound,
                     const QString& paramPrefix);

}  // namespace tsql
