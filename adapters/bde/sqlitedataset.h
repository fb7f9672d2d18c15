// The rows of a SQLite statement as datasets, with the fields and values the
// ODBC link gives (odbcdataset.h).
#pragma once

#include "adapters/bde/export.h"

#include "rtl/data/dataset.h"

#include <memory>

class TSQLiteStatement;

// Every row of Statement in an open in-memory dataset.
ORVANE_ADAPTERS_BDE_EXPORT std::unique_ptr<TDataSet> ReadSQLiteDataSet(TSQLiteStatement &Statement);
// The rows of Statement (which it takes over) in an open forward-only dataset
// that steps to each row when it moves to it. It must be freed before the
// connection closes.
ORVANE_ADAPTERS_BDE_EXPORT std::unique_ptr<TDataSet>
OpenSQLiteCursor(std::unique_ptr<TSQLiteStatement> Statement);
