// What the ODBC driver manager knows: its data sources (the user's first,
// then the system's, a name defined in both listed twice) and its drivers.
#pragma once

#include "adapters/bde/export.h"

#include <QStringList>

ORVANE_ADAPTERS_BDE_EXPORT QStringList ODBCDataSources();
ORVANE_ADAPTERS_BDE_EXPORT QStringList ODBCDrivers();
