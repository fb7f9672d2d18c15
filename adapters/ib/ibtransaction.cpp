#include "adapters/ib/ibtransaction.h"

#include "adapters/ib/ibparamblock.h"
#include "adapters/ib/ibstatus.h"

TIBTransaction::TIBTransaction(isc_db_handle *Database, TMode Mode)
{
    TIBParamBlock Params(isc_tpb_version3);
    Params.AddTag(Mode == tmRead ? isc_tpb_read : isc_tpb_write);
    Params.AddTag(isc_tpb_read_committed);
    Params.AddTag(isc_tpb_rec_version);
    Params.AddTag(isc_tpb_nowait);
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
