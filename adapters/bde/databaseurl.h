// The connection strings of DovBDE: type ":\\" parameter "\" value, where
// the type "BDE" names an alias (an ODBC data source) and any other type an
// ODBC driver with the parameter that locates its database; a string
// without ":\\" is an ODBC connection string as it stands.
#pragma once

#include "adapters/bde/export.h"

#include <QList>
#include <QString>

#include <utility>

class TStrings;

ORVANE_ADAPTERS_BDE_EXPORT QString BuildDatabaseURL(const QString &Type, const QString &ParamName,
                                                    const QString &Value);
ORVANE_ADAPTERS_BDE_EXPORT void SplitDatabaseURL(const QString &URL, QString &Type,
                                                 QString &ParamName, QString &Value);
// The ODBC connection string of a connection string, with the user and
// password of Params ("User Name", "Password") added when given, in place
// of the string's own UID and PWD. Values are braced when they hold ";" or
// "}" so that they cannot add attributes.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCConnectionString(const QString &URL, const TStrings *Params);
// An ODBC connection string of Attributes (name and value) in order, each
// value braced when needed.
ORVANE_ADAPTERS_BDE_EXPORT QString
ODBCConnectionStringOf(const QList<std::pair<QString, QString>> &Attributes);
// The attributes (name and value, braces taken off) of an ODBC connection
// string in order.
ORVANE_ADAPTERS_BDE_EXPORT QList<std::pair<QString, QString>>
ODBCAttributes(const QString &ConnectionString);
// The value of the first attribute called Name (compared without regard to
// case) of an ODBC connection string, its braces taken off; a null string
// when there is none.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCAttribute(const QString &ConnectionString,
                                                 const QString &Name);
