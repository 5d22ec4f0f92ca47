/*
 * Fills a memory table from one run of a statement. DoBeforeOpen calls Fetch, which runs the
 * statement, settles the column types and rebuilds the field definitions; InternalOpen then opens
 * the table and moves the rows in. m_fetched carries the rows between the two steps. The statement
 * lives only inside Fetch, so it no longer counts as open in the database afterwards.
 */
#include "platform/embedded/Query.h"

#include "platform/embedded/ColumnTypes.h"
#include "platform/embedded/Database.h"
#include "platform/embedded/Statement.h"

#include <QScopeGuard>

namespace emb {

Query::Query(QObject* parent) : ds::MemTable(parent) {}

Query::Query(Database& database, const QString& sql, QObject* parent)
    : ds::MemTable(parent), m_database(&database), m_sql(sql)
{
}

Query::~Query() = default;

void Query::DoBeforeOpen()
{
    // The host's BeforeOpen comes first: it may still set the parameters.
    ds::MemTable::DoBeforeOpen();
    Fetch();
}

void Query::Fetch()
{
    if (!m_database)
        throw Error(QStringLiteral("The query has no database"));
    Statement statement(*m_database, m_sql);
    const int columns = statement.columnCount();
    // Tested before execute(), so a plain insert or update is refused without having changed
    // anything.
    if (columns == 0)
        throw Error(QStringLiteral("The statement returns no columns: %1").arg(m_sql));
    for (const QString& name : statement.paramNames()) {
        const ds::Param* param = m_params.FindParam(name);
        statement.setParam(name, param ? param->value : QVariant());
    }

    std::vector<ColumnTyping> typing;
    typing.reserve(size_t(columns));
    for (int i = 0; i < columns; ++i)
        typing.emplace_back(statement.columnDeclaredType(i));
    // An opening that failed after an earlier Fetch may have left rows here.
    m_fetched.clear();
    statement.execute();
    // First pass: keep the raw values and let each column's typing see them. They cannot be
    // converted yet, since a later row may widen the type.
    while (statement.fetch()) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i) {
            row[i] = statement.value(i);
            typing[size_t(i)].see(row[i]);
        }
        m_fetched.push_back(std::move(row));
    }

    ds::FieldDefList& defs = FieldDefs();
    // The definitions of the previous opening must go, or the columns would be added a second
    // time.
    defs.Clear();
    std::vector<ColumnType> types;
    for (int i = 0; i < columns; ++i) {
        types.push_back(typing[size_t(i)].type());
        defs.Add(statement.columnName(i), types.back().type, types.back().size, types.back().decimals);
    }
    // Second pass, with the types now final: a column holding 1 and then 2.5 is Float, so its
    // first row becomes 1.0.
    for (QVector<QVariant>& row : m_fetched)
        for (int i = 0; i < columns; ++i)
            row[i] = columnValue(types[size_t(i)], row[i]);
}

void Query::InternalOpen()
{
    // Empties m_fetched on every way out, also when the base class or InsertRow throws.
    const auto drop = qScopeGuard([this] { m_fetched.clear(); });
    ds::MemTable::InternalOpen();
    // Inserting at RowCount() appends, which keeps the order the statement delivered.
    for (QVector<QVariant>& row : m_fetched)
        InsertRow(RowCount(), std::move(row));
}

}  // namespace emb
