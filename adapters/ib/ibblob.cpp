#include "adapters/ib/ibblob.h"

#include "adapters/ib/ibstatus.h"

namespace {

// An open blob, closed when the object goes.
class TOpenBlob
{
public:
    TOpenBlob(isc_db_handle *Database, isc_tr_handle *Transaction, ISC_QUAD Id)
    {
        TIBStatus status;
        isc_open_blob2(status.Vector(), Database, Transaction, &FHandle, &Id, 0, nullptr);
        status.Check();
    }
    ~TOpenBlob()
    {
        TIBStatus status;
        isc_close_blob(status.Vector(), &FHandle);
    }
    TOpenBlob(const TOpenBlob &) = delete;
    TOpenBlob &operator=(const TOpenBlob &) = delete;

    isc_blob_handle *Handle() { return &FHandle; }

private:
    isc_blob_handle FHandle = 0;
};

constexpr unsigned short SegmentBufferSize = 16384;

} // namespace

QByteArray ReadIBBlob(isc_db_handle *Database, isc_tr_handle *Transaction, ISC_QUAD Id)
{
    TOpenBlob blob(Database, Transaction, Id);
    QByteArray content;
    char buffer[SegmentBufferSize];
    for (;;) {
        unsigned short length = 0;
        TIBStatus status;
        isc_get_segment(status.Vector(), blob.Handle(), &length, sizeof(buffer), buffer);
        // isc_segment: the segment was longer than the buffer; the rest follows.
        if (status.ErrorCode() == isc_segstr_eof)
            return content;
        if (status.ErrorCode() != isc_segment)
            status.Check();
        content.append(buffer, length);
    }
}
