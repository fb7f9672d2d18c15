// The connection strings of DovBDE: type ":\\" parameter "\" value, where
// the type "BDE" names an alias (an ODBC data source) and any other type an
// ODBC driver with the parameter that locates its database; a string
// without ":\\" is an ODBC connection string as it stands.
#pragma once

#include "adapters/bde/export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TStrings;

ORVANE_ADAPTERS_BDE_EXPORT QString BuildDatabaseURL(const QString &Type, const QString &ParamName,
                                                    const QString &Value);
ORVANE_ADAPTERS_BDE_EXPORT void SplitDatabaseURL(const QString &URL, QString &Type,
                                                 QString &ParamName, QString &Value);
inline const QString SODBCNoValue =
    QStringLiteral("The connection string holds \"%1\", which is no attribute (name=value)");
inline const QString SODBCNoName =
    QStringLiteral("An attribute of the connection string has no name");
inline const QString SODBCNameBlanks = QStringLiteral(
    "The attribute name \"%1\" has blanks around it, which the driver manager and the driver "
    "read differently");
inline const QString SODBCBraceInValue = QStringLiteral(
    "The value of \"%1\" holds a brace but does not begin with one, which the driver manager "
    "and the driver read differently");
inline const QString SODBCBraceNotClosed = QStringLiteral(
    "The braced value of \"%1\" does not end with a \"}\" followed by \";\" or the end of "
    "the string");

// An attribute of an ODBC connection string: its name and value, and
// whether the value was braced (braces taken off, "}}" read as "}").
struct TODBCAttribute
{
    QString Name;
    QString Value;
    bool Braced = false;
};

// The ODBC connection string of a connection string, with the user and
// password of Params ("User Name", "Password") added when given, in place
// of the string's own (every name the driver reads them by). Values are
// braced when they hold ";" or a brace, so that they cannot add attributes.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCConnectionString(const QString &URL, const TStrings *Params);
// An ODBC connection string of Attributes in order, each value braced when
// it was or when it needs to be.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCConnectionStringOf(const QList<TODBCAttribute> &Attributes);
// The attributes of an ODBC connection string in order, read as the driver
// manager splits it for the driver: at ";" outside a braced value (one that
// begins right after "="), an empty attribute skipped, repeated names kept.
// What the driver manager and the drivers read differently raises
// EDatabaseError naming it: text without "=", a name that is empty or has
// blanks around it, a brace in a value that does not begin with one, a
// braced value not closed right before ";" or the end.
ORVANE_ADAPTERS_BDE_EXPORT QList<TODBCAttribute> ODBCAttributes(const QString &ConnectionString);
// The value of the last of Attributes called by one of Names (compared
// without regard to case), the one the driver takes; null for none.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCLastValue(const QList<TODBCAttribute> &Attributes,
                                                 const QStringList &Names);
// The value of the last attribute called Name (compared without regard to
// case), the one the driver manager takes, braces taken off; a null string
// when there is none. Raises as ODBCAttributes does.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCAttribute(const QString &ConnectionString,
                                                 const QString &Name);
// The user a connection string logs in as: the winner of the names its
// driver reads the user by (UID and the driver's synonyms); empty when it
// names none or cannot be read.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCLoginUser(const QString &ConnectionString);
