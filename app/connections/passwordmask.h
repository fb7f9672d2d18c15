// What the connection windows show of a password: never the text itself.
#pragma once

#include "app/connections/export.h"

#include <QString>

inline const QString SPasswordMask = QStringLiteral("********");

// Whether a connection parameter of that name holds a password.
ORVANE_APP_CONNECTIONS_EXPORT bool IsPasswordName(const QString &Name);
// The value as shown: masked for a password parameter.
ORVANE_APP_CONNECTIONS_EXPORT QString ShownParamValue(const QString &Name, const QString &Value);
// A connection string with the values of its PWD= and Password= parts masked.
ORVANE_APP_CONNECTIONS_EXPORT QString MaskConnectionString(const QString &ConnectionString);
