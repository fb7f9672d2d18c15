#include "adapters/ib/ibtransaction.h"

#include "adapters/ib/ibparamblock.h"
#include "adapters/ib/ibstatus.h"

namespace {

// Seconds a write transaction waits for a lock held by another one.
constexpr qint32 WriteLockTimeout = 10;

} // namespace

TIBTransaction::TIBTransaction(isc_db_handle *Database, TMode Mode)
{
    TIBParamBlock params(isc_tpb_version3);
    params.AddTag(Mode == tmRead ? isc_tpb_read : isc_tpb_write);
    params.AddTag(isc_tpb_read_committed);
    params.AddTag(isc_tpb_rec_version);
    if (Mode == tmRead) {
        params.AddTag(isc_tpb_nowait);
    } else {
        // A write waits a while for a lock: the engine's own clean-up of
        // rows just deleted holds their table for a moment, and DDL that
        // follows at once must not fail on it.
        params.AddTag(isc_tpb_wait);
        params.AddInteger(isc_tpb_lock_timeout, WriteLockTimeout);
    }
    TIBStatus status;
    isc_start_transaction(status.Vector(), &FHandle, 1, Database, params.Length(), params.Data());
    status.Check();
}

TIBTransaction::~TIBTransaction()
{
    if (FHandle) {
        TIBStatus status;
        isc_rollback_transaction(status.Vector(), &FHandle);
    }
}

void TIBTransaction::Commit()
{
    if (!FHandle)
        return;
    TIBStatus status;
    isc_commit_transaction(status.Vector(), &FHandle);
    status.Check();
}
