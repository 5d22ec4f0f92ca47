/*
 * Runs one Firebird transaction on a connection, from building its parameter block to ending it by
 * call, by idle timeout, on destruction or when the connection closes. Each of these endings goes
 * through one routine, which also tells the statements using the transaction. The handle is the
 * shared state: it is non-zero while the transaction runs, and start() refuses to overwrite it. An
 * idle timer compares the time of last use with the timeout, so users of the transaction call
 * touch() to keep it alive.
 */
#include "platform/firebird/Transaction.h"

#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Status.h"

#include <QElapsedTimer>
#include <QTimer>

namespace fb {

namespace {

struct Word {
    const char* name;
    char tag;
};

// The words of the suite's transaction parameter lists.
constexpr Word kWords[] = {
    {"read_committed", isc_tpb_read_committed},
    {"concurrency", isc_tpb_concurrency},
    {"consistency", isc_tpb_consistency},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"nowait", isc_tpb_nowait},
    {"wait", isc_tpb_wait},
    {"write", isc_tpb_write},
    {"read", isc_tpb_read},
};

// Accepts both spellings of a word: " isc_tpb_WRITE " is trimmed, lowered and loses its
// 8-character prefix, leaving "write".
QString normalized(const QString& word)
{
    QString w = word.trimmed().toLower();
    if (w.startsWith(QLatin1String("isc_tpb_")))
        w = w.mid(8);
    return w;
}

// Counts from the first call on a steady clock, so changing the system time neither ends a
// transaction early nor keeps it open. Only differences between two results mean anything.
qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

Transaction::Transaction(Connection& connection, const QStringList& params)
    : m_connection(&connection), m_params(params)
{
    m_connection->registerTransaction(this);
}

Transaction::~Transaction()
{
    // The order matters: the transaction ends while its statements still refer to it, then they
    // let go of it, and only then does the connection forget it. The end is quiet because a
    // destructor must not throw.
    if (m_connection) {
        if (isActive())
            endWith(m_timeoutAction, true);
        for (Statement* s : m_connection->statements())
            if (s->transaction() == this)
                s->transactionDestroyed();
        m_connection->unregisterTransaction(this);
    }
}

bool Transaction::isReadOnly() const
{
    // Must agree with buildTpb(): an empty list gets the read-write default there, and any other
    // list is read-only unless it contains "write".
    if (m_params.isEmpty())
        return false;
    for (const QString& p : m_params)
        if (normalized(p) == QLatin1String("write"))
            return false;
    return true;
}

QByteArray Transaction::buildTpb() const
{
    QStringList words = m_params;
    if (words.isEmpty())
        words = {QStringLiteral("write"), QStringLiteral("concurrency"), QStringLiteral("wait")};
    QByteArray tpb;
    // The block format requires the version byte before any option. The words {"read_committed",
    // "nowait"} give the version, the two tags and an added read tag.
    tpb.append(char(isc_tpb_version3));
    bool hasAccess = false;
    for (const QString& raw : words) {
        QString w = normalized(raw);
        if (w.isEmpty())
            continue;
        const Word* found = nullptr;
        for (const Word& candidate : kWords)
            if (w == QLatin1String(candidate.name))
                found = &candidate;
        if (!found)
            throw Error(QStringLiteral("unknown transaction parameter \"%1\"").arg(raw.trimmed()));
        hasAccess = hasAccess || found->tag == isc_tpb_write || found->tag == isc_tpb_read;
        tpb.append(found->tag);
    }
    // Firebird defaults to read-write; our lists are read-only unless they say "write".
    if (!hasAccess)
        tpb.append(char(isc_tpb_read));
    return tpb;
}

void Transaction::start()
{
    if (!m_connection)
        throw Error(QStringLiteral("transaction has no connection"));
    m_connection->requireConnected();
    if (isActive())
        throw Error(QStringLiteral("transaction is already active"));
    // Built before the server is called, so an unknown word throws without having started
    // anything.
    QByteArray tpb = buildTpb();
    detail::Status st;
    isc_start_transaction(st.vec(), &m_handle, 1, m_connection->handlePtr(), static_cast<unsigned short>(tpb.size()),
                          tpb.constData());
    if (st.failed()) {
        // The handle is cleared before check() throws, so the object counts as inactive and
        // start() can be tried again.
        m_handle = 0;
        st.check();
    }
    touch();
    armTimer();
}

void Transaction::commit() { endWith(TransactionAction::Commit, false); }
void Transaction::commitRetaining() { endWith(TransactionAction::CommitRetaining, false); }
void Transaction::rollback() { endWith(TransactionAction::Rollback, false); }
void Transaction::rollbackRetaining() { endWith(TransactionAction::RollbackRetaining, false); }

// With quiet set, an inactive transaction is ignored and a failure is swallowed, for callers that
// have nobody to report to. Otherwise both throw.
void Transaction::endWith(TransactionAction action, bool quiet)
{
    if (!isActive()) {
        if (quiet)
            return;
        throw Error(QStringLiteral("transaction is not active"));
    }
    detail::Status st;
    bool retaining = false;
    switch (action) {
    case TransactionAction::Commit: isc_commit_transaction(st.vec(), &m_handle); break;
    case TransactionAction::Rollback: isc_rollback_transaction(st.vec(), &m_handle); break;
    case TransactionAction::CommitRetaining:
        isc_commit_retaining(st.vec(), &m_handle);
        retaining = true;
        break;
    case TransactionAction::RollbackRetaining:
        isc_rollback_retaining(st.vec(), &m_handle);
        retaining = true;
        break;
    }
    if (st.failed()) {
        // When this throws, the code below is skipped: the statements are not told of an end, and
        // the timer keeps running.
        if (!quiet)
            st.check();
        // A transaction whose attachment is lost cannot be ended any more.
        if (action == TransactionAction::Rollback || action == TransactionAction::Commit)
            m_handle = 0;
    }
    if (!retaining) {
        m_handle = 0;
        if (m_timer)
            m_timer->stop();
    } else {
        touch();
    }
    // Statements hear of the end only after handle and timer are settled. The flag tells them
    // whether the transaction goes on.
    if (m_connection)
        for (Statement* s : m_connection->statements())
            if (s->transaction() == this)
                s->transactionEnded(this, retaining);
}

void Transaction::connectionClosing()
{
    // A retaining action would keep the transaction open, which is impossible once the connection
    // goes, so it is replaced by its plain form. Everything that is not a commit becomes a
    // rollback.
    endWith(m_timeoutAction == TransactionAction::Commit || m_timeoutAction == TransactionAction::CommitRetaining
                ? TransactionAction::Commit
                : TransactionAction::Rollback,
            true);
}

void Transaction::requireActive() const
{
    if (!isActive())
        throw Error(QStringLiteral("transaction is not active"));
}

void Transaction::setTimeout(int milliseconds)
{
    // Zero or a negative number turns the timeout off. A new timeout on an active transaction
    // starts a full idle period from now.
    m_timeoutMs = milliseconds > 0 ? milliseconds : 0;
    if (m_timeoutMs == 0 && m_timer)
        m_timer->stop();
    else
        armTimer();
}

void Transaction::touch()
{
    // Only notes the time and leaves the timer running, which keeps frequent calls cheap;
    // onIdleTimer() works out the rest.
    if (m_timeoutMs > 0)
        m_lastUse = monotonicMs();
}

void Transaction::armTimer()
{
    if (m_timeoutMs <= 0 || !isActive())
        return;
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        // The lambda holds this, which is sound because the transaction owns the timer and the
        // connection ends with it.
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { onIdleTimer(); });
    }
    m_lastUse = monotonicMs();
    m_timer->start(m_timeoutMs);
}

void Transaction::onIdleTimer()
{
    if (!isActive())
        return;
    qint64 idle = monotonicMs() - m_lastUse;
    // Used since the timer was started, so wait for the remainder. With a timeout of 60000 ms and
    // a last use at 45000, the timer fires at 60000, finds 15000 idle and runs another 45000.
    if (idle < m_timeoutMs) {
        m_timer->start(static_cast<int>(m_timeoutMs - idle));
        return;
    }
    // Called from the event loop: there is no caller to report a failure to.
    endWith(m_timeoutAction, true);
    armTimer();  // the retaining actions keep the transaction going
}

}  // namespace fb
