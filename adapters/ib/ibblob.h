// Reading and writing a blob of the Firebird client library whole.
#pragma once

#include "adapters/ib/export.h"

#include <ibase.h>

#include <QByteArray>

// The content of the blob Id, read within Transaction. Text blobs arrive in
// the connection's character set.
ORVANE_ADAPTERS_IB_EXPORT QByteArray ReadIBBlob(isc_db_handle *Database, isc_tr_handle *Transaction,
                                                ISC_QUAD Id);
// A new blob holding Content, made within Transaction: its id, for a
// parameter of a statement run in the same transaction.
ORVANE_ADAPTERS_IB_EXPORT ISC_QUAD WriteIBBlob(isc_db_handle *Database, isc_tr_handle *Transaction,
                                               const QByteArray &Content);
