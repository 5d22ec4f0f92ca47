#pragma once
// A read-only dataset over one statement on the embedded database, for
// reports and the host: opening runs the statement with the values of
// Params() bound to its ":NAME" parameters and holds every row in memory
// (a memory table underneath, so sorting, Locate, filters, bookmarks and
// master and detail work as there); closing drops them, and the next opening
// reads again. The statement is finished when opening ends, so the database
// may be closed while the dataset is open.
//
//   emb::Query kunden(db, "select NR, NAME from KUNDEN where ORT = :ORT");
//   kunden.Params().Add("ORT", u"Köln"_s);
//   kunden.Open();
//
// Fields are typed from the columns (ColumnTypes.h); the field definitions
// are made anew at every opening. Costs: opening O(rows × columns), plus the
// sort of an index in force; memory for every row.
//
// Errors: opening without a database, on a closed database, or on a
// statement that returns no columns throws emb::Error, as do the engine's
// errors; writing throws ds::Error (the dataset cannot be modified).
// UI thread only.

#include "platform/dataset/MemTable.h"
#include "platform/dataset/Params.h"

namespace emb {

class Database;

class Query : public ds::MemTable {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    // database: not owned; it must be open when the dataset opens.
    Query(Database& database, const QString& sql, QObject* parent = nullptr);
    ~Query() override;

    Database* database() const { return m_database; }
    void setDatabase(Database* database) { m_database = database; }
    // The statement; a change takes effect at the next opening.
    const QString& sql() const { return m_sql; }
    void setSql(const QString& sql) { m_sql = sql; }
    // Values of the statement's parameters by name; a parameter without a
    // value here is null.
    ds::ParamList& Params() { return m_params; }

protected:
    void DoBeforeOpen() override;
    void InternalOpen() override;
    bool GetCanModify() override { return false; }

private:
    // Runs the statement: field definitions from its columns, its rows
    // into m_fetched.
    void Fetch();

    Database* m_database = nullptr;
    QString m_sql;
    ds::ParamList m_params;
    QVector<QVector<QVariant>> m_fetched;  // between DoBeforeOpen and InternalOpen
};

}  // namespace emb
