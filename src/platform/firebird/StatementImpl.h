#pragma once
// Internal: the client-library side of a Statement: descriptor areas and the
// buffers they point into.

#include "platform/firebird/ParamScanner.h"
#include "platform/firebird/Statement.h"

#include <QHash>
#include <QVariant>
#include <ibase.h>
#include <memory>
#include <vector>

namespace fb {

// A descriptor area of n variables, reallocated when the server needs more.
class Sqlda {
public:
    explicit Sqlda(int n = 0) { resize(n); }
    void resize(int n);
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(m_block.get()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(m_block.get()); }
    XSQLVAR& var(int i) { return get()->sqlvar[i]; }
    const XSQLVAR& var(int i) const { return get()->sqlvar[i]; }
    int count() const { return get()->sqld; }
    bool needsMore() const { return get()->sqld > get()->sqln; }

private:
    std::unique_ptr<char[]> m_block;
};

// Storage of one input position ("?"): the value in the form sent to the
// server, and a blob's bytes until execute() creates the blob.
struct InputSlot {
    short describedType = 0;  // without the nullable bit
    short describedScale = 0;
    short describedSubType = 0;
    short describedLength = 0;
    short sendType = 0;       // the form the value is sent in
    short sendLength = 0;
    short sendScale = 0;
    std::vector<char> data;
    short indicator = -1;
    bool pendingBlob = false;
    QByteArray blobBytes;
};

struct Statement::Impl {
    unsigned int handle = 0;
    ScannedSql scanned;
    StatementType type = StatementType::Unknown;

    Sqlda out{20};
    std::vector<char> rowBuffer;       // data and indicators of every column
    std::vector<ColumnInfo> columns;
    QHash<QString, int> byExactName;   // alias, then field name
    QHash<QString, int> byUpperName;

    Sqlda in{10};
    std::vector<InputSlot> inputs;

    void describeColumns(const Codec& codec);
    void describeInputs();
    void bindInputs();
    const XSQLVAR& var(int index) const { return out.var(index); }
    bool nullAt(int index) const { return *out.var(index).sqlind == -1; }
};

ISC_QUAD toQuad(BlobId id);
BlobId fromQuad(const ISC_QUAD& quad);

// Converts a value for one input position; throws fb::Error when the value
// cannot be given to a parameter of that type.
void assignInput(InputSlot& slot, const QVariant& value, const Codec& codec, const QString& name);

}  // namespace fb
