// The console's own copy of a result set: an in-memory dataset that holds
// every record, so that nothing of it belongs to the connection or to the
// adapter library that made the original.
#pragma once

#include "tools/console/export.h"

#include <memory>

class TDataSet;

// Null for null; an in-memory dataset is taken as it is; anything else is
// read from its first record into a new open in-memory dataset and freed.
ORVANE_TOOLS_CONSOLE_EXPORT std::unique_ptr<TDataSet>
OwnResultSet(std::unique_ptr<TDataSet> Source);
