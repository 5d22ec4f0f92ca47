#pragma once
// Internal: the status vector of one client-library call and the one checking
// helper every call of this layer goes through. Only .cpp files of this
// folder include it (it pulls in ibase.h).

#include "platform/firebird/Error.h"

#include <QByteArray>
#include <ibase.h>

namespace fb::detail {

class Status {
public:
    Status() { m_vector[0] = m_vector[1] = m_vector[2] = 0; }
    ISC_STATUS* vec() { return m_vector; }
    bool failed() const { return m_vector[0] == 1 && m_vector[1] != 0; }
    // Throws fb::Error with every entry of the vector when the call failed.
    void check() const;
    // The error the vector describes (only meaningful when failed()).
    Error error() const;

private:
    ISC_STATUS_ARRAY m_vector;
};

// Parameter blocks (DPB, SPB): a tag followed by a counted string.
// Throws fb::Error when the value is longer than 255 bytes.
void appendParameter(QByteArray& block, char tag, const QByteArray& value);
// The same for a 4-byte integer (little-endian, as the client library reads it).
void appendInteger(QByteArray& block, char tag, int value);

// Reads the integer of `item` from an info answer (isc_dsql_sql_info,
// isc_blob_info, ...) that starts with that item; `fallback` otherwise.
long infoInteger(const char* buffer, char item, long fallback = 0);

}  // namespace fb::detail
