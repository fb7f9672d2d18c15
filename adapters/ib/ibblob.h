// Reading a blob of the Firebird client library whole.
#pragma once

#include "adapters/ib/export.h"

#include <ibase.h>

#include <QByteArray>

// The content of the blob Id, read within Transaction. Text blobs arrive in
// the connection's character set.
ORVANE_ADAPTERS_IB_EXPORT QByteArray ReadIBBlob(isc_db_handle *Database, isc_tr_handle *Transaction,
                                                ISC_QUAD Id);
