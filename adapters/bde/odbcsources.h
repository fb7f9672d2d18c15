// What the ODBC driver manager knows: its data sources (the user's first,
// then the system's, a name defined in both listed twice) and its drivers.
#pragma once

#include "adapters/bde/export.h"

#include <QList>
#include <QStringList>

#include <utility>

ORVANE_ADAPTERS_BDE_EXPORT QStringList ODBCDataSources();
ORVANE_ADAPTERS_BDE_EXPORT QStringList ODBCDrivers();
// The library of the installed driver named Driver ("libsqlite3odbc.so"), or
// Driver itself when no installed driver has that name (a driver may be named
// by its library).
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCDriverLibrary(const QString &Driver);
// The driver of a data source; empty when there is no such data source.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCDataSourceDriver(const QString &DataSource);
// The settings (name and value) of a data source as the driver manager
// keeps them, its driver's among them; none when there is no such source.
ORVANE_ADAPTERS_BDE_EXPORT QList<std::pair<QString, QString>>
ODBCDataSourceSettings(const QString &DataSource);
