// The error of a command that found the link to its database server gone.
// The client layer that raises it has marked its connection closed, so that
// the next command connects again.
#pragma once

#include "adapters/common/export.h"

#include "rtl/text/exceptions.h"

inline const QString SDovConnectionLost =
    QStringLiteral("The connection to the database was lost; the next command connects again");

ORVANE_EXCEPTION(ORVANE_ADAPTERS_COMMON_EXPORT, EDovConnectionLost, EDatabaseError)
