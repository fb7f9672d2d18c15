/*
 * Copies whole blobs between memory and the database in segments. ReadIBBlob and WriteIBBlob hold
 * the blob in a TOpenBlob, so an error raised halfway through either one still releases the
 * handle.
 */
#include "adapters/ib/ibblob.h"

#include "adapters/ib/ibstatus.h"

namespace {

// An open blob, closed when the object goes (a new blob that was not
// closed is cancelled).
class TOpenBlob
{
public:
    TOpenBlob(isc_db_handle *Database, isc_tr_handle *Transaction, ISC_QUAD Id)
    {
        TIBStatus status;
        isc_open_blob2(status.Vector(), Database, Transaction, &FHandle, &Id, 0, nullptr);
        status.Check();
    }
    // A new blob, whose id goes to Id.
    TOpenBlob(isc_db_handle *Database, isc_tr_handle *Transaction, ISC_QUAD *Id) : FCreated(true)
    {
        TIBStatus status;
        isc_create_blob2(status.Vector(), Database, Transaction, &FHandle, Id, 0, nullptr);
        status.Check();
    }
    ~TOpenBlob()
    {
        if (!FHandle)
            return;
        // The result of the release goes unchecked, since a destructor must not raise.
        TIBStatus status;
        if (FCreated)
            isc_cancel_blob(status.Vector(), &FHandle);
        else
            isc_close_blob(status.Vector(), &FHandle);
    }
    void Close()
    {
        TIBStatus status;
        isc_close_blob(status.Vector(), &FHandle);
        status.Check();
        // A zero handle tells the destructor that nothing is left to cancel; when closing fails,
        // Check raises before this line and the destructor still sees the handle.
        FHandle = 0;
    }
    // A copy would release the same handle a second time.
    TOpenBlob(const TOpenBlob &) = delete;
    TOpenBlob &operator=(const TOpenBlob &) = delete;

    isc_blob_handle *Handle() { return &FHandle; }

private:
    isc_blob_handle FHandle = 0;
    bool FCreated = false;
};

constexpr unsigned short SegmentBufferSize = 16384;
// The longest segment written at once.
constexpr qsizetype WriteSegmentSize = 32768;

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
        // A segment of 40000 bytes arrives in pieces of 16384, 16384 and 7232.
        content.append(buffer, length);
    }
}

ISC_QUAD WriteIBBlob(isc_db_handle *Database, isc_tr_handle *Transaction, const QByteArray &Content)
{
    ISC_QUAD id{};
    TOpenBlob blob(Database, Transaction, &id);
    // 70000 bytes go out as 32768, 32768 and 4464; empty content writes no segment but still gives
    // a blob with an id.
    for (qsizetype done = 0; done < Content.size(); done += WriteSegmentSize) {
        const auto length = (unsigned short)qMin(WriteSegmentSize, Content.size() - done);
        TIBStatus status;
        isc_put_segment(status.Vector(), blob.Handle(), length, Content.constData() + done);
        status.Check();
    }
    // Without this the destructor would cancel the new blob, and the returned id would lead to
    // nothing.
    blob.Close();
    return id;
}
