#include "adapters/ib/ibblob.h"

#include "adapters/ib/ibstatus.h"

namespace {

// An open blob, closed when the object goes.
class TOpenBlob
{
public:
    TOpenBlob(isc_db_handle *Database, isc_tr_handle *Transaction, ISC_QUAD Id)
    {
        TIBStatus Status;
        isc_open_blob2(Status.Vector(), Database, Transaction, &FHandle, &Id, 0, nullptr);
        Status.Check();
    }
    ~TOpenBlob()
    {
        TIBStatus Status;
        isc_close_blob(Status.Vector(), &FHandle);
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
    TOpenBlob Blob(Database, Transaction, Id);
    QByteArray Content;
    char Buffer[SegmentBufferSize];
    for (;;) {
        unsigned short Length = 0;
        TIBStatus Status;
        isc_get_segment(Status.Vector(), Blob.Handle(), &Length, sizeof(Buffer), Buffer);
        // isc_segment: the segment was longer than the buffer; the rest follows.
        if (Status.ErrorCode() == isc_segstr_eof)
            return Content;
        if (Status.ErrorCode() != isc_segment)
            Status.Check();
        Content.append(Buffer, Length);
    }
}
