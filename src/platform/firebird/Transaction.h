#pragma once
// A transaction on one connection, described by parameter words as the
// connection components of the suite write them:
//
//   "read_committed", "concurrency", "consistency"   isolation (default concurrency)
//   "rec_version", "no_rec_version"                  read-committed variant
//   "nowait", "wait"                                 lock resolution (default wait)
//   "write", "read"                                  access: read-only unless "write" is given
//
// An empty list stands for "write", "concurrency", "wait" (Firebird's own
// default). A word may carry the "isc_tpb_" prefix and is compared without
// regard to case; unknown words throw fb::Error when the transaction starts.
//
// Timeout. timeout() is an idle time in milliseconds (0, the default: none).
// When it is set and the transaction stays unused for that long (no start,
// no statement execution, no commit retaining), the timeout action is
// carried out from the Qt event loop of the UI thread; without a running
// event loop nothing happens. The same action ends a transaction that is
// still active when it is destroyed or its connection disconnects. The
// action is roll-back unless set otherwise, so nothing is ever committed
// behind the program's back unless it asked for it.
//
// UI thread only.

#include <QString>
#include <QStringList>
#include <memory>

class QTimer;

namespace fb {

class Connection;

enum class TransactionAction { Rollback, Commit, RollbackRetaining, CommitRetaining };

class Transaction {
public:
    explicit Transaction(Connection& connection, const QStringList& params = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Connection& connection() const { return *m_connection; }
    void setParams(const QStringList& params) { m_params = params; }
    QStringList params() const { return m_params; }
    bool isReadOnly() const;

    void setTimeout(int milliseconds);
    int timeout() const { return m_timeoutMs; }
    void setTimeoutAction(TransactionAction action) { m_timeoutAction = action; }
    TransactionAction timeoutAction() const { return m_timeoutAction; }

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return m_handle != 0; }

    // Called by statements when they use the transaction (restarts the idle time).
    void touch();
    // Internal to the layer.
    unsigned int* handlePtr() { return &m_handle; }
    void requireActive() const;
    void connectionClosing();
    void connectionDestroyed() { m_connection = nullptr; }

private:
    QByteArray buildTpb() const;
    void endWith(TransactionAction action, bool quiet);
    void onIdleTimer();
    void armTimer();

    Connection* m_connection;
    QStringList m_params;
    unsigned int m_handle = 0;
    int m_timeoutMs = 0;
    TransactionAction m_timeoutAction = TransactionAction::Rollback;
    std::unique_ptr<QTimer> m_timer;
    qint64 m_lastUse = 0;
};

}  // namespace fb
