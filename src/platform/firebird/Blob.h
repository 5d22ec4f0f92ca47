#pragma once
// Blob values: reading a whole blob by its id and writing one in a
// transaction. Text blobs (sub-type 1) are converted by the connection's
// Codec by the caller (Statement does so for its columns and parameters).

#include <QByteArray>
#include <QtGlobal>

namespace fb {

class Connection;
class Transaction;

struct BlobId {
    qint32 high = 0;
    quint32 low = 0;
    bool isNull() const { return high == 0 && low == 0; }
};

class Blob {
public:
    // Reads the whole blob. Throws fb::Error.
    static QByteArray read(Connection& connection, Transaction& transaction, BlobId id);
    // Creates a blob with these bytes and returns its id (valid in this
    // transaction until it is assigned to a column). Throws fb::Error.
    static BlobId write(Connection& connection, Transaction& transaction, const QByteArray& bytes);
};

}  // namespace fb
