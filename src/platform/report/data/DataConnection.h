#pragma once
// A database the host offers to its reports by name ("FIB_Main", "ABS"): the
// report's queries that name it, or name none while it is the default, get
// their datasets from it. The host decides what a statement becomes (a
// SQL-backed table, a dataset over the embedded database); the engine sees
// only ds::DataSet.

#include "platform/dataset/DataSet.h"

#include <functional>
#include <memory>

namespace rpt {

struct DataConnection {
    // Whether the database is open now.
    std::function<bool()> isConnected;
    // A new, closed dataset over the statement, owned by the caller. Throws
    // when the database is not open.
    std::function<std::unique_ptr<ds::DataSet>(const QString& sql)> createQuery;
};

}  // namespace rpt
