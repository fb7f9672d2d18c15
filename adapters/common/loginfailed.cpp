/*
 * Completes, through the library's macro, the exception class declared in the header.
 */
#include "adapters/common/loginfailed.h"

ORVANE_EXCEPTION_DEFINE(EDovLoginFailed)
