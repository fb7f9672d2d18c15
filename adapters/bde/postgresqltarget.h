// The PostgreSQL server that an ODBC connection string reaches through
// PostgreSQL's ODBC driver, as the parameters of a connection of PostgreSQL's
// own client library (libpq): the same server, database and login.
#pragma once

#include "adapters/bde/export.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

inline const QString SPostgreSQLNoDriver =
    QStringLiteral("The connection does not reach its database through PostgreSQL's driver");
inline const QString SPostgreSQLNoDataSource =
    QStringLiteral("The data source \"%1\" is not found");
inline const QString SPostgreSQLOwnOptions = QStringLiteral(
    "The connection string gives the client library options of its own (%1), which a "
    "connection apart would not follow");

struct ORVANE_ADAPTERS_BDE_EXPORT TPostgreSQLTarget
{
    // The libpq keywords and values (host, port, dbname, user, password,
    // sslmode): those the string gives a value, and the port the driver
    // takes when it gives none (5432); empty when Problem is set.
    QList<std::pair<QByteArray, QByteArray>> Params;
    // Why the string cannot be read so (another driver, a data source that
    // is not found, options of the driver's client library that are passed
    // on as they stand); empty when it can.
    QString Problem;
};

// The target of ConnectionString, read as PostgreSQL's driver reads it: the
// settings of its data source (DSN) first, then the string's own, the last
// of a name winning. A string that cannot be read raises EDatabaseError as
// ODBCAttributes does.
ORVANE_ADAPTERS_BDE_EXPORT TPostgreSQLTarget PostgreSQLTarget(const QString &ConnectionString);
