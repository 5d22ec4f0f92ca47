// Preparing, executing and fetching. Column reading lives in
// StatementColumns.cpp, parameter assignment in StatementParams.cpp.
#include "platform/firebird/Statement.h"

#include "platform/firebird/Connection.h"
#include "platform/firebird/Status.h"
#include "platform/firebird/StatementImpl.h"
#include "platform/firebird/Transaction.h"

#include <cstring>

namespace fb {

namespace {

// Codes without a case of their own become Unknown.
StatementType mapType(int code)
{
    switch (code) {
    case isc_info_sql_stmt_select: return StatementType::Select;
    case isc_info_sql_stmt_select_for_upd: return StatementType::SelectForUpdate;
    case isc_info_sql_stmt_insert: return StatementType::Insert;
    case isc_info_sql_stmt_update: return StatementType::Update;
    case isc_info_sql_stmt_delete: return StatementType::Delete;
    case isc_info_sql_stmt_ddl: return StatementType::Ddl;
    case isc_info_sql_stmt_exec_procedure: return StatementType::ExecProcedure;
    case isc_info_sql_stmt_set_generator: return StatementType::SetGenerator;
    case isc_info_sql_stmt_start_trans: return StatementType::StartTransaction;
    case isc_info_sql_stmt_commit: return StatementType::Commit;
    case isc_info_sql_stmt_rollback: return StatementType::Rollback;
    case isc_info_sql_stmt_savepoint: return StatementType::Savepoint;
    case isc_info_sql_stmt_get_segment: return StatementType::GetSegment;
    case isc_info_sql_stmt_put_segment: return StatementType::PutSegment;
    default: return StatementType::Unknown;
    }
}

StatementType queryType(unsigned int* handle)
{
    const char items[] = {isc_info_sql_stmt_type};
    char buffer[16];
    detail::Status st;
    isc_dsql_sql_info(st.vec(), handle, sizeof items, items, sizeof buffer, buffer);
    st.check();
    return mapType(static_cast<int>(detail::infoInteger(buffer, isc_info_sql_stmt_type)));
}

}  // namespace

// Replaces the block with a zeroed one, so earlier descriptions are lost and the statement must be
// described again. At least one entry is allocated, even for a statement without columns.
void Sqlda::resize(int n)
{
    if (n < 1)
        n = 1;
    m_block.reset(new char[XSQLDA_LENGTH(n)]());
    XSQLDA* da = get();
    da->version = SQLDA_VERSION1;
    da->sqln = static_cast<ISC_SHORT>(n);
    da->sqld = 0;
}

Statement::Statement(Connection& connection, Transaction& transaction)
    : m_connection(&connection), m_transaction(&transaction), m_impl(std::make_unique<Impl>())
{
    m_connection->registerStatement(this);
}

// The delegated constructor has finished when prepare() runs, so if prepare() throws, the
// destructor still runs and unregisters the statement.
Statement::Statement(Connection& connection, Transaction& transaction, const QString& sql)
    : Statement(connection, transaction)
{
    prepare(sql);
}

Statement::~Statement()
{
    // connectionDestroyed() has cleared the pointer: there is no connection left to unregister
    // from.
    if (!m_connection)
        return;
    release();
    m_connection->unregisterStatement(this);
}

void Statement::setTransaction(Transaction& transaction)
{
    if (m_transaction == &transaction)
        return;
    // The open cursor belongs to the old transaction and is closed while that is still set. The
    // prepared handle and the parameters stay.
    close();
    m_transaction = &transaction;
}

// Frees the server's statement handle; the object can be prepared again.
void Statement::release()
{
    if (m_impl->handle != 0 && m_connection && m_connection->isConnected()) {
        detail::Status st;
        isc_dsql_free_statement(st.vec(), &m_impl->handle, DSQL_drop);  // failure leaves nothing to clean up
    }
    m_impl = std::make_unique<Impl>();
    m_params.clear();
    m_cursorOpen = false;
    m_pendingRow = false;
}

void Statement::connectionClosing() { release(); }

void Statement::transactionEnded(Transaction* transaction, bool retaining)
{
    // The server closes the cursors of a transaction that ends.
    if (transaction == m_transaction && !retaining) {
        // Only the flags change; no close is sent for a cursor that is already gone. A retaining
        // end leaves both flags alone.
        m_cursorOpen = false;
        m_pendingRow = false;
    }
}

// Builds the statement in steps that may each throw. m_sql is emptied early and set last, so after
// a failure in between isPrepared() is false, although the handle may exist and is used again by
// the next prepare().
void Statement::prepare(const QString& sql)
{
    if (!m_connection)
        throw Error(QStringLiteral("statement has no connection"));
    m_connection->requireConnected();
    if (!m_transaction)
        throw Error(QStringLiteral("statement has no transaction"));
    m_transaction->requireActive();
    m_transaction->touch();
    close();

    // Carried over into the new Impl, so preparing again does not allocate a second server handle.
    unsigned int handle = m_impl->handle;
    m_impl = std::make_unique<Impl>();
    m_params.clear();
    m_sql.clear();
    m_impl->scanned = m_paramCheck ? scanParameters(sql) : ScannedSql{sql, {}};

    detail::Status st;
    if (handle == 0) {
        isc_dsql_allocate_statement(st.vec(), m_connection->handlePtr(), &handle);
        st.check();
    }
    // Stored before the next step that can throw, so release() can still drop it.
    m_impl->handle = handle;
    QByteArray text;
    try {
        text = m_connection->codec().encodeStatement(m_impl->scanned.sql);
    } catch (const Error&) {
        m_connection->codec().encodeStatement(sql);  // the message shows the text as the caller wrote it
        throw;
    }
    Sqlda& out = m_impl->out;
    isc_dsql_prepare(st.vec(), m_transaction->handlePtr(), &m_impl->handle, 0, text.constData(),
                     static_cast<unsigned short>(m_connection->dialect()), out.get());
    st.check();
    // The first descriptor had too few entries, but the server reported the number needed. Growing
    // it discards its contents, hence the second describe.
    if (out.needsMore()) {
        out.resize(out.count());
        isc_dsql_describe(st.vec(), &m_impl->handle, SQLDA_VERSION1, out.get());
        st.check();
    }
    m_impl->type = queryType(&m_impl->handle);
    m_impl->describeColumns(m_connection->codec());
    m_impl->describeInputs();

    QStringList& positions = m_impl->scanned.positions;
    int described = static_cast<int>(m_impl->inputs.size());
    // Without scanning there are no names, so each input gets an empty one. The count test below
    // then passes and no Param is created.
    if (!m_paramCheck)
        positions.fill(QString(), described);
    // Ensures that the loop below can index positions by input number.
    if (positions.size() != described)
        throw Error(QStringLiteral("the statement has %1 parameters, its text names %2").arg(described).arg(positions.size()));
    // For "A = :X or B = ? or C = :x" the first name creates a Param that ends up with positions 0
    // and 2, since names compare without regard to case. Position 1 has no Param.
    for (int i = 0; i < described; ++i) {
        const QString& name = positions[i];
        if (name.isEmpty())
            continue;
        Param* p = findParam(name);
        if (!p) {
            m_params.push_back(std::unique_ptr<Param>(new Param(this, name)));
            p = m_params.back().get();
        }
        p->m_positions.push_back(i);
    }
    m_sql = sql;
}

bool Statement::isPrepared() const { return !m_sql.isEmpty() && m_impl->handle != 0; }

StatementType Statement::type() const { return m_impl->type; }

bool Statement::isQuery() const
{
    return m_impl->type == StatementType::Select || m_impl->type == StatementType::SelectForUpdate;
}

void Statement::requirePrepared() const
{
    if (!isPrepared())
        throw Error(QStringLiteral("statement is not prepared"));
}

// Sends the current parameter values and leaves either an open cursor, one pending row or neither
// for fetch() to find.
void Statement::execute()
{
    requirePrepared();
    if (!m_transaction)
        throw Error(QStringLiteral("statement has no transaction"));
    m_transaction->requireActive();
    m_transaction->touch();
    close();

    Impl& impl = *m_impl;
    for (InputSlot& slot : impl.inputs) {
        // Blob contents are written only now, because the blob is created in the transaction that
        // runs the statement. The slot then receives the blob's id in place of the bytes. Null
        // inputs are skipped, and the mark stays set here, so a repeated execution writes a new
        // blob.
        if (slot.pendingBlob && slot.indicator == 0) {
            ISC_QUAD quad = toQuad(Blob::write(*m_connection, *m_transaction, slot.blobBytes));
            std::memcpy(slot.data.data(), &quad, sizeof quad);
        }
    }
    impl.bindInputs();
    XSQLDA* in = impl.inputs.empty() ? nullptr : impl.in.get();
    detail::Status st;
    // A procedure's outputs arrive with the execute call itself, directly in the column buffers.
    // There is no cursor, so m_pendingRow lets fetch() report that row once.
    if (impl.type == StatementType::ExecProcedure && !impl.columns.empty()) {
        isc_dsql_execute2(st.vec(), m_transaction->handlePtr(), &impl.handle, SQLDA_VERSION1, in, impl.out.get());
        st.check();
        m_pendingRow = true;
    } else {
        isc_dsql_execute(st.vec(), m_transaction->handlePtr(), &impl.handle, SQLDA_VERSION1, in);
        st.check();
        m_cursorOpen = isQuery();
    }
}

bool Statement::fetch()
{
    if (m_pendingRow) {
        m_pendingRow = false;
        return true;
    }
    if (!m_cursorOpen)
        return false;
    detail::Status st;
    ISC_STATUS result = isc_dsql_fetch(st.vec(), &m_impl->handle, SQLDA_VERSION1, m_impl->out.get());
    // 100 is the client library's code for the end of the rows, not an error, so it is handled
    // before the status check.
    if (result == 100) {
        close();
        return false;
    }
    st.check();
    return true;
}

// Closes the cursor but keeps the statement prepared for another execute(). Does nothing on the
// server when no cursor is open.
void Statement::close()
{
    m_pendingRow = false;
    if (!m_cursorOpen)
        return;
    // Cleared before the call, so a failed close is not tried again by the next execute() or
    // prepare().
    m_cursorOpen = false;
    detail::Status st;
    isc_dsql_free_statement(st.vec(), &m_impl->handle, DSQL_close);
    st.check();
}

bool Statement::executeSingle()
{
    execute();
    bool row = fetch();
    // Closing leaves the column buffers alone, which is why the row can still be read afterwards.
    close();
    return row;
}

// Asks the server for the record counts of the last execution and adds up those for inserts,
// updates and deletes.
int Statement::rowsAffected() const
{
    requirePrepared();
    const char items[] = {isc_info_sql_records};
    char buffer[64];
    detail::Status st;
    isc_dsql_sql_info(st.vec(), &m_impl->handle, sizeof items, items, sizeof buffer, buffer);
    st.check();
    if (buffer[0] != isc_info_sql_records)
        return 0;
    int count = 0;
    // Skips the item code and the two length bytes. What follows is a run of entries, each an item
    // code, a two-byte length and a value, up to isc_info_end.
    const char* p = buffer + 3;
    const char* end = buffer + sizeof buffer;
    while (p < end && *p != isc_info_end) {
        char item = *p++;
        short length = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        int value = static_cast<int>(isc_vax_integer(p, length));
        p += length;
        // Other counts, such as rows selected, are passed over: 3 updated, 2 deleted and 5
        // selected give 5.
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
            item == isc_info_req_delete_count)
            count += value;
    }
    return count;
}

}  // namespace fb
