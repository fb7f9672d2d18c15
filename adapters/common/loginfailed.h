// The error of a connect that the database engine refused for the login:
// an unknown user, a wrong password or none where one is needed. Only this
// failure is worth asking the user for a password; any other is shown as
// the engine gave it.
#pragma once

#include "adapters/common/export.h"

#include "rtl/text/exceptions.h"

ORVANE_EXCEPTION(ORVANE_ADAPTERS_COMMON_EXPORT, EDovLoginFailed, EDatabaseError)
