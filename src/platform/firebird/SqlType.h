#pragma once
// SQL type codes of result columns and parameters, with the nullable bit
// removed, as the client library reports them. In dialect 1 a DATE column
// reports Timestamp and NUMERIC(15,2) reports Double with scale -2 (the value
// is already scaled); 64-bit integers, TIME and the date-only type exist in
// dialect 3 only.

namespace fb {

enum SqlType : int {
    SqlText = 452,       // CHAR
    SqlVarying = 448,    // VARCHAR
    SqlShort = 500,      // SMALLINT (a scale makes it fixed point)
    SqlLong = 496,       // INTEGER
    SqlInt64 = 580,      // BIGINT, NUMERIC with 10 or more digits in dialect 3
    SqlDouble = 480,     // DOUBLE PRECISION
    SqlFloat = 482,      // FLOAT
    SqlTimestamp = 510,  // TIMESTAMP; DATE in dialect 1
    SqlTime = 560,       // TIME
    SqlDate = 570,       // DATE in dialect 3
    SqlBlob = 520,       // BLOB; sub-type 1 is text
    SqlArray = 540,
    SqlBoolean = 32764,
    SqlNull = 32766,
};

// Kinds of statement, from the server's description after prepare.
enum class StatementType {
    Unknown,
    Select,            // includes SELECT from a selectable procedure
    SelectForUpdate,
    Insert,
    Update,
    Delete,
    Ddl,
    ExecProcedure,     // EXECUTE PROCEDURE (and EXECUTE BLOCK without SUSPEND)
    SetGenerator,
    StartTransaction,
    Commit,
    Rollback,
    Savepoint,
    GetSegment,
    PutSegment,
};

}  // namespace fb
