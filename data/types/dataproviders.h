// The process-wide list of data providers: the adapter libraries' connection
// objects register here while they have a database name; the list only
// points at them, it never owns them.
#pragma once

#include "data/types/export.h"

#include <QList>

class IDovDataProvider;

ORVANE_DATA_TYPES_EXPORT QList<IDovDataProvider *> &DataProviders();
