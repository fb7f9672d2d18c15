// A transaction of one connection that ends by itself: one that was neither
// committed nor rolled back is rolled back when the object goes.
#pragma once

#include "adapters/ib/export.h"

#include <ibase.h>

class ORVANE_ADAPTERS_IB_EXPORT TIBTransaction
{
public:
    enum TMode { tmRead, tmWrite };

    // Starts a read-committed transaction that does not wait for locks.
    TIBTransaction(isc_db_handle *Database, TMode Mode);
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction &) = delete;
    TIBTransaction &operator=(const TIBTransaction &) = delete;

    isc_tr_handle *Handle() { return &FHandle; }
    // Commits; nothing to do when a COMMIT or ROLLBACK statement already
    // ended the transaction.
    void Commit();

private:
    isc_tr_handle FHandle = 0;
};
