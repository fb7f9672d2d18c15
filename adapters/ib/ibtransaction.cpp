#include "adapters/ib/ibtransaction.h"

#include "adapters/ib/ibparamblock.h"
#include "adapters/ib/ibstatus.h"

namespace {

// Seconds a write transaction waits for a lock held by another one.
constexpr qint32 WriteLockTimeout = 10;

} // namespace

TIBTransaction::TIBTransaction(isc_db_handle *Database, TMode Mode)
{
    TIBParamBlock Params(isc_tpb_version3);
    Params.AddTag(Mode == tmRead ? isc_tpb_read : isc_tpb_write);
    Params.AddTag(isc_tpb_read_committed);
    Params.AddTag(isc_tpb_rec_version);
    if (Mode == tmRead) {
        Params.AddTag(isc_tpb_nowait);
    } else {
        // A write waits a while for a lock: the engine's own clean-up of
        // rows just deleted holds their table for a moment, and DDL that
        // follows at once must not fail on it.
        Params.AddTag(isc_tpb_wait);
        Params.AddInteger(isc_tpb_lock_timeout, WriteLockTimeout);
    }
    TIBStatus Status;
    isc_start_transaction(Status.Vector(), &FHandle, 1, Database, Params.Length(), Params.Data());
    Status.Check();
}

TIBTransaction::~TIBTransaction()
{
    if (FHandle) {
        TIBStatus Status;
        isc_rollback_transaction(Status.Vector(), &FHandle);
    }
}

void TIBTransaction::Commit()
{
    if (!FHandle)
        return;
    TIBStatus Status;
    isc_commit_transaction(Status.Vector(), &FHandle);
    Status.Check();
}
