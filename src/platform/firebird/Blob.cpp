/*
 * Moves whole blobs between the server and a QByteArray, segment by segment. Reading and writing
 * both put the open handle into a BlobHandle, loop over the segments and then close it explicitly,
 * so that a failing close throws. When an earlier step throws, the destructor cancels the handle
 * instead.
 */
#include "platform/firebird/Blob.h"

#include "platform/firebird/Connection.h"
#include "platform/firebird/Status.h"
#include "platform/firebird/Transaction.h"

#include <cstring>

namespace fb {

namespace {

constexpr unsigned short kSegment = 32768;

}  // namespace

ISC_QUAD toQuad(BlobId id)
{
    ISC_QUAD quad;
    quad.gds_quad_high = id.high;
    quad.gds_quad_low = id.low;
    return quad;
}

BlobId fromQuad(const ISC_QUAD& quad)
{
    BlobId id;
    id.high = quad.gds_quad_high;
    id.low = quad.gds_quad_low;
    return id;
}

namespace {

// Closes the blob handle on every path; a failure on the normal path is reported.
class BlobHandle {
public:
    ~BlobHandle()
    {
        if (handle != 0) {
            detail::Status st;
            isc_cancel_blob(st.vec(), &handle);  // only on error paths; nothing left to report
        }
    }
    void close()
    {
        detail::Status st;
        isc_close_blob(st.vec(), &handle);
        st.check();
        // Reached only after a successful close; when check() throws, a handle that is still set
        // is left to the destructor.
        handle = 0;
    }
    unsigned int handle = 0;
};

qsizetype totalLength(unsigned int* handle)
{
    const char items[] = {isc_info_blob_total_length};
    char buffer[32];
    detail::Status st;
    isc_blob_info(st.vec(), handle, sizeof items, items, sizeof buffer, buffer);
    st.check();
    return static_cast<qsizetype>(detail::infoInteger(buffer, isc_info_blob_total_length));
}

}  // namespace

QByteArray Blob::read(Connection& connection, Transaction& transaction, BlobId id)
{
    // A null id gives an empty array without any server call.
    if (id.isNull())
        return {};
    ISC_QUAD quad = toQuad(id);
    BlobHandle blob;
    detail::Status st;
    isc_open_blob2(st.vec(), connection.handlePtr(), transaction.handlePtr(), &blob.handle, &quad, 0, nullptr);
    st.check();
    QByteArray bytes;
    bytes.reserve(totalLength(&blob.handle));
    char buffer[kSegment];
    for (;;) {
        unsigned short got = 0;
        ISC_STATUS result = isc_get_segment(st.vec(), &blob.handle, &got, kSegment, buffer);
        if (result == isc_segstr_eof)
            break;
        // isc_segment only says that the segment is longer than the buffer: the part received is
        // kept and the next round fetches the rest.
        if (result != 0 && result != isc_segment)
            st.check();
        bytes.append(buffer, got);
    }
    blob.close();
    return bytes;
}

BlobId Blob::write(Connection& connection, Transaction& transaction, const QByteArray& bytes)
{
    ISC_QUAD quad{};
    BlobHandle blob;
    detail::Status st;
    isc_create_blob2(st.vec(), connection.handlePtr(), transaction.handlePtr(), &blob.handle, &quad, 0, nullptr);
    st.check();
    // 70000 bytes go out as 32768, 32768 and 4464. Empty input skips the loop and still yields a
    // blob, one without segments.
    for (qsizetype at = 0; at < bytes.size(); at += kSegment) {
        auto length = static_cast<unsigned short>(std::min<qsizetype>(kSegment, bytes.size() - at));
        isc_put_segment(st.vec(), &blob.handle, length, bytes.constData() + at);
        st.check();
    }
    blob.close();
    return fromQuad(quad);
}

}  // namespace fb
