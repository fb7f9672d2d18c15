// What the ODBC driver manager knows: its data sources (the user's first,
// then the system's, a name defined in both listed twice) and its drivers;
// and what the SQLite drivers make of a connection string.
#pragma once

#include "adapters/bde/export.h"

#include <QList>
#include <QStringList>

#include <utility>

ORVANE_ADAPTERS_BDE_EXPORT QStringList ODBCDataSources();
// The files the driver manager reads the data sources from: the user's
// ($ODBCINI, else ~/.odbc.ini) and the system's ($ODBCSYSINI/odbc.ini, else
// the one it was built with).
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCUserDataSourceFile();
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCSystemDataSourceFile();
ORVANE_ADAPTERS_BDE_EXPORT QStringList ODBCDrivers();
// The library of the installed driver named Driver ("libsqlite3odbc.so"), or
// Driver itself when no installed driver has that name (a driver may be named
// by its library).
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCDriverLibrary(const QString &Driver);
// The connection string attributes of a driver that reaches a database
// server: the server's host, its port, the database, the user and the
// password, each with every name the driver reads it by (the one to write
// first). The driver takes the last of them that a string holds.
struct ORVANE_ADAPTERS_BDE_EXPORT TODBCServerKeys
{
    QStringList Server, Port, Database, User, Password;
};
// Those of the installed driver named Driver; none (empty lists) for a
// driver that opens a file, or one that is not installed.
ORVANE_ADAPTERS_BDE_EXPORT TODBCServerKeys ODBCServerKeys(const QString &Driver);
// The driver of a data source; empty when there is no such data source.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCDataSourceDriver(const QString &DataSource);
// The settings (name and value) of a data source as the driver manager
// keeps them, its driver's among them; none when there is no such source.
ORVANE_ADAPTERS_BDE_EXPORT QList<std::pair<QString, QString>>
ODBCDataSourceSettings(const QString &DataSource);

// A connection string as the SQLite ODBC drivers read it.
struct ORVANE_ADAPTERS_BDE_EXPORT TSQLiteODBCTarget
{
    // The settings the driver reads: those of the data source (DSN) first,
    // then the string's own; the later of a name counts.
    QList<std::pair<QString, QString>> Settings;
    // The driver, named by the string or by its data source, is one of
    // SQLite's ("libsqlite3odbc.so", "libsqliteodbc.so").
    bool SQLite = false;
    // It is the SQLite 3 driver, whose databases SQLite's own library opens.
    bool SQLite3 = false;
    QString File;
    // NoCreat=0 lets the driver make a missing file.
    bool MakesFile = false;
};
// Reads ConnectionString so.
ORVANE_ADAPTERS_BDE_EXPORT TSQLiteODBCTarget SQLiteODBCTarget(const QString &ConnectionString);
