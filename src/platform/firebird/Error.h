#pragma once
// Errors of the Firebird client layer.
//
// Every failing client-library call raises fb::Error. The message holds the
// text of every entry of the server's status vector, one per line; sqlCode()
// is the SQL code the client library derives from the vector and statusCode()
// the first status code (for a rejected login: -902 and 335544472). Errors
// raised by the layer itself (a missing parameter, a column index out of
// range) carry SQL code 0 and status code 0. statusCodes() lists every
// error code of the vector in order (the first is statusCode()); a call that
// fails for several reasons names each of them there.

#include <QList>
#include <QString>
#include <stdexcept>

namespace fb {

class Error : public std::runtime_error {
public:
    Error(const QString& message, int sqlCode = 0, long statusCode = 0);
    Error(const QString& message, int sqlCode, const QList<long>& statusCodes);

    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long statusCode() const { return m_statusCode; }
    QList<long> statusCodes() const { return m_statusCodes; }
    // True when code is one of statusCodes().
    bool hasStatus(long code) const { return m_statusCodes.contains(code); }
    // True when the error came from the server or the client library.
    bool isServerError() const { return m_statusCode != 0; }

private:
    QString m_message;
    int m_sqlCode;
    long m_statusCode;
    QList<long> m_statusCodes;
};

// Status codes that callers test for.
inline constexpr long kLoginRejected = 335544472;    // isc_login
inline constexpr long kLockConflict = 335544345;     // isc_lock_conflict
inline constexpr long kUniqueViolation = 335544665;  // isc_unique_key_violation
inline constexpr long kDeadlock = 335544336;         // isc_deadlock
inline constexpr long kModuleNotFound = 335544932;   // isc_modnotfound: UDF module or entry point missing

}  // namespace fb
